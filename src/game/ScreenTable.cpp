/*
 * Keeps the rows in one vector searched in order by name, so each name appears once as long as
 * rows arrive through Add, which replaces a match in place. Open finds the row and calls its
 * maker; a missing row or maker is reported through the main window and gives null.
 */
#include "game/ScreenTable.h"

#include <algorithm>
#include <set>

#include "base/Trace.h"
#include "format/LayoutFile.h"
#include "game/DIBBaseScreen.h"
#include "shell/MainWindow.h"

void CScreenTable::Add(ScreenRow row) {
    Trace("CScreenTable::Add");
    auto it = std::find_if(mRows.begin(), mRows.end(), [&row](const ScreenRow& r) { return r.name == row.name; });
    // A row's layout file is read as it is added, unless it is already loaded, whether the row is
    // new or replaces one.
    if (row.layout && !row.layout->IsLoaded()) row.layout->Load();
    if (it != mRows.end())
        *it = std::move(row);
    else
        mRows.push_back(std::move(row));
}

const ScreenRow* CScreenTable::Find(std::string_view name) const {
    Trace("CScreenTable::Find");
    auto it = std::find_if(mRows.begin(), mRows.end(), [name](const ScreenRow& r) { return r.name == name; });
    return it == mRows.end() ? nullptr : &*it;
}

void CScreenTable::LoadLayouts() const {
    Trace("CScreenTable::LoadLayouts");
    // Several rows may point at the same layout object; the set of pointers already seen makes
    // each one load once.
    std::set<const CLayoutFileBase*> read;
    for (const ScreenRow& row : mRows)
        if (row.layout && read.insert(row.layout).second) row.layout->Load();
}

std::unique_ptr<CDIBBaseScreen> CScreenTable::Open(std::string_view name, CBaseGame* parent,
                                                   const std::string& music) const {
    Trace("CScreenTable::Open");
    const ScreenRow* row = Find(name);
    if (!row || !row->make) {
        gpMainWindow->ErrorMsg("画面 %.*s がありません。", int(name.size()), name.data());
        return nullptr;
    }
    return row->make(parent, music);
}
