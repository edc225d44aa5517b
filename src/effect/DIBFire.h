#pragma once
// A burning flame computed as a heat field: 800 × 150 cells that ignite at the
// bottom row, rise one row per 10 ms step and cool as they rise. The surface
// holds the flame's pixels (palette colour, alpha from the heat) and is drawn
// blended through a quad. Used by the Fire transition; CDIBFireEx (the fire
// action) changes where the bottom row ignites.

#include <array>
#include <cstdint>
#include <vector>

#include "image/DIBImage.h"

class CDIBFire : public CDIBImage {
public:
    static constexpr int kFieldWidth = 800;
    static constexpr int kFieldHeight = 150;
    static constexpr int kStepTime = 10;
    static constexpr int32_t kDefaultHeat = 10000;
    static constexpr int32_t kCooling = 7;
    static constexpr int kPaletteSize = 768;

    CDIBFire();
    ~CDIBFire() override;

    void Release() override;
    // 800 × 150 surface, cleared field, palette and default parameters.
    virtual bool Initialize();

    // Switches the motion; `clear` empties the heat field and the surface.
    void SetMove(bool on, bool clear);
    bool IsMove() const { return mMove; }
    // Where the flame is drawn, its tint and a colour added to every pixel
    // (all three 0 for none; otherwise the surface becomes opaque).
    void SetDrawParam(int x, int y, int w, int h, uint32_t color, int addRed = 0, int addGreen = 0,
                      int addBlue = 0);
    // Runs one step per 10 ms (the rest carries over) and repaints the surface.
    void Move(int32_t ms);
    // Blended through the quad while the motion is on.
    void Draw(CDIBImage* dest);

    // Palette colour of heat i (0..767): red, then yellow, then white.
    static uint32_t PaletteColor(int i);
    int32_t GetHeat(int row, int column) const;

    int32_t mBaseHeat = kDefaultHeat;

protected:
    // Whether the bottom cell of `column` ignites this step.
    virtual bool Ignites(int column);
    void Step();
    void Paint();
    void BuildQuad();

    bool mMove = false;
    std::vector<int32_t> mHeat;  // row 0 at the top
    std::array<uint32_t, kPaletteSize> mPalette {};
    int32_t mX = 0, mY = 0, mW = 0, mH = 0;
    int32_t mTx = 0, mTy = 0, mTw = 0, mTh = 0;
    uint32_t mColor = 0xFFFFFFFF;
    std::array<int32_t, 3> mAdd {};  // red, green, blue
    int32_t mRemain = 0;
    VertexSet mVertex;
};
