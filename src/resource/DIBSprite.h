#pragma once
// A surface read from an MGD picture file, with its sprite elements: source
// rectangles that controls, windows and layers draw by index. Pictures are
// obtained through the sprite cache, which names and shares them.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "image/DIBImage.h"
#include "resource/MgdFormat.h"

class CFileJoin;

class CDIBSprite : public CDIBImage {
public:
    using Element = mgd::Element;
    // Largest picture accepted from a file (pixels): a header may not make
    // the engine allocate more than 64 MiB for one picture.
    static constexpr int64_t kMaxPixels = int64_t(1) << 24;

    CDIBSprite();
    ~CDIBSprite() override;

    // Frees the element array and the pixels; the name stays.
    void Release() override;
    // The base surface, then one element (0, 0, width, height) of four values.
    bool Create(int width, int height) override;

    // Reads the MGD file `name` (default extension ".MGD") from the archive.
    // Failures are recorded in the execution trace; the result is false.
    bool Read(CFileJoin* archive, const char* name);
    // The decoding part of Read, on a whole file in memory.
    bool Decode(std::span<const uint8_t> file);

    // Replaces the element array by `count` cleared elements; false if
    // valuesPerElement is below 4 or memory is short.
    bool InitSprtInfo(int count, int valuesPerElement);

    using CDIBImage::SetStretchVertex;
    using CDIBImage::SetVertex;
    // Element `index` unscaled at (x, y).
    VertexSet& SetVertex(VertexSet& v, int index, int x, int y, uint32_t color);
    // Element `index` stretched onto the rectangle (x, y, w, h).
    VertexSet& SetStretchVertex(VertexSet& v, int index, int x, int y, int w, int h, uint32_t color);

    // name := "OV%08x" with a number unique to this sprite.
    void SetTempName();
    virtual const char* GetClassName() const;

    const char* GetName() const { return mName.data(); }
    void SetName(const char* name);
    uint16_t GetElementCount() const { return mElementCount; }
    uint16_t GetValuesPerElement() const { return mValuesPerElement; }
    // The element at `index`; an empty rectangle for an index out of range.
    Element GetElement(int index) const;
    // Writable element (composed sprites); null for an index out of range.
    Element* GetElementPtr(int index);

private:
    std::array<char, 256> mName {};
    std::unique_ptr<Element[]> mpElements;
    uint16_t mElementCount = 0;
    uint16_t mValuesPerElement = 0;
};
