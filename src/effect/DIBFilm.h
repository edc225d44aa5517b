#pragma once
// An old-film flicker: N frames of W × H stacked top to bottom in the
// surface, each made once from a source picture with a faint ghost, specks,
// an optional scratch and an optional dark overlay; every Move shows a frame
// picked at random, drawn blended through a quad.

#include <cstdint>

#include "image/DIBImage.h"

class CDIBSprite;

class CDIBFilm : public CDIBImage {
public:
    static constexpr uint32_t kGhostColor = 0x40FFFFFF;
    static constexpr uint32_t kSpeckColor = 0x20FFFFFF;

    CDIBFilm();
    ~CDIBFilm() override;

    void Release() override;
    // A W × (H × N) surface; the overlay (drawn black over every frame) and
    // the scratch sprite (parts 0 to 2) are kept, not owned; either may be null.
    virtual bool Initialize(int width, int height, int cells, CDIBSprite* overlay, CDIBSprite* scratch);
    // Builds the N frames from `source`.
    void MakeAnmCell(CDIBImage* source);

    void SetMove(bool on);
    bool IsMove() const { return mMove; }
    void SetDrawParam(int x, int y, int w, int h, uint32_t color);
    // Picks a new frame at random (at every call) and builds the quad.
    void Move(int32_t ms);
    void Draw(CDIBImage* dest);

    int GetCells() const { return mCells; }
    int GetCellHeight() const { return mCells > 0 ? GetHeight() / mCells : 0; }
    const VertexSet& GetVertex() const { return mVertex; }

private:
    bool mMove = false;
    CDIBSprite* mpScratch = nullptr;  // not owned
    CDIBSprite* mpOverlay = nullptr;  // not owned
    int32_t mCells = 0;
    int32_t mX = 0, mY = 0, mW = 0, mH = 0;
    uint32_t mColor = 0xFFFFFFFF;
    VertexSet mVertex;
};
