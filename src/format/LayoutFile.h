#pragma once
// A layout file of the MSD archive as a screen reads it: the defaults of the
// layout, then the rows the file gives over them. The main window reads the
// layout file of every screen of its screen table once at start-up (Load); a
// part that runs without a main window reads it on first use. A missing file
// leaves the defaults.
//
// The layout type T gives its defaults when made, reads a file over them with
// Read(CSnrBuffer&) (its layout table, then whatever limits its values need)
// and describes its rows with Table().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "format/LayoutTable.h"

class CSnrBuffer;

class CLayoutFileBase {
public:
    explicit CLayoutFileBase(const char* fileName) : mFileName(fileName) {}
    virtual ~CLayoutFileBase() = default;
    CLayoutFileBase(const CLayoutFileBase&) = delete;
    CLayoutFileBase& operator=(const CLayoutFileBase&) = delete;

    // The file's name in the MSD archive ("TITLE").
    const char* FileName() const { return mFileName; }
    // Reads the file again over fresh defaults; false (defaults kept) when
    // the game has no such file.
    bool Load();
    // Whether the file has been read (or looked for) since the start.
    bool IsLoaded() const { return mLoaded; }
    // Whether the game has the file (after Load).
    bool Found() const { return mFound; }
    // The layout table of fresh defaults: which rows the file may give and
    // which of them name files (for tools that check a game).
    virtual CLayoutTable DescribeRows() const = 0;

protected:
    virtual void Reset() = 0;
    virtual void ReadOver(CSnrBuffer& file) = 0;
    // Whatever the rest of the game takes from the layout, after each Load.
    virtual void AfterLoad() {}

private:
    const char* mFileName;
    bool mLoaded = false;
    bool mFound = false;
};

template <class T>
class CLayoutFile final : public CLayoutFileBase {
public:
    // `afterLoad` hands the rest of the game what it takes from the layout
    // (and whether the game has the file).
    using AfterLoadFn = std::function<void(const T& layout, bool found)>;
    explicit CLayoutFile(const char* fileName, AfterLoadFn afterLoad = nullptr)
        : CLayoutFileBase(fileName), mAfterLoad(std::move(afterLoad)) {}

    const T& Get() {
        if (!IsLoaded()) Load();
        return mLayout;
    }
    CLayoutTable DescribeRows() const override {
        mpScratch = std::make_unique<T>();
        return mpScratch->Table();
    }

private:
    void Reset() override { mLayout = T(); }
    void ReadOver(CSnrBuffer& file) override { mLayout.Read(file); }
    void AfterLoad() override {
        if (mAfterLoad) mAfterLoad(mLayout, Found());
    }

    T mLayout;
    mutable std::unique_ptr<T> mpScratch;  // the destinations of DescribeRows' table
    AfterLoadFn mAfterLoad;
};
