#pragma once
// A water-ripple distortion of a picture: two height fields over a grid of
// about 50 cells along the longer side propagate drops as waves (one step per
// 33 ms); each vertex of a mesh over the picture is displaced by the slope of
// the heights, and the cells are drawn with a mask so each pixel is blended
// once. The surface holds the picture; its owner copies the picture in.

#include <cstdint>
#include <vector>

#include "image/DIBImage.h"
#include "effect/MaskedQuad.h"

class CDIBWater : public CDIBImage {
public:
    static constexpr int kGridSize = 50;
    static constexpr int kStepTime = 33;
    static constexpr int32_t kDamping = 30;

    CDIBWater();
    ~CDIBWater() override;

    void Release() override;
    // W × H surface, grid, fields, mesh and texture coordinates.
    virtual bool Initialize(int width, int height);

    void SetMove(bool on, bool clear);
    bool IsMove() const { return mMove; }
    void SetDrawParam(int x, int y, int w, int h, uint32_t color);
    // Disturbs the water around picture point (x, y) over cw × ch grid cells.
    void Drop(int x, int y, int cw, int ch, int32_t strength);
    void Move(int32_t ms);
    void Draw(CDIBImage* dest);
    // One cell of the mesh, blended through the mask.
    void BltWater(CDIBImage* dest, const VertexSet& quad);

    int GetGridWidth() const { return mGw; }
    int GetGridHeight() const { return mGh; }
    // Height of grid cell (row, column) in the current field; the margin
    // counts negative on the top and left. 0 outside the field.
    int32_t GetHeightAt(int row, int column) const;
    // Destination corner of mesh vertex (row, column) after the last Move.
    void GetVertex(int row, int column, int& x, int& y) const;
    const std::vector<VertexSet>& GetQuads() const { return mQuads; }

private:
    size_t FieldIndex(int row, int column) const;
    void Step();
    void BuildMesh();

    struct MeshPoint {
        int32_t x, y, u, v;
    };
    bool mMove = false;
    int mGw = 0, mGh = 0;
    std::vector<int32_t> mField[2];
    int mCurrent = 0;
    std::vector<MeshPoint> mMesh;
    std::vector<VertexSet> mQuads;
    int32_t mX = 0, mY = 0, mW = 0, mH = 0;
    uint32_t mColor = 0xFFFFFFFF;
    int32_t mRemain = 0;
    BlendMask mMask;
};
