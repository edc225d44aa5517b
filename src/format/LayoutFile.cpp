/*
 * Resets to defaults, marks the file loaded, reads it over the defaults when found, then runs
 * AfterLoad.
 */
#include "format/LayoutFile.h"

#include <memory>

#include "base/Trace.h"
#include "format/SnrBuffer.h"

bool CLayoutFileBase::Load() {
    Trace("CLayoutFileBase::Load");
    Reset();
    mLoaded = true;
    auto file = std::make_unique<CSnrBuffer>();
    file->Initialize();
    mFound = file->Read(mFileName);
    if (mFound) ReadOver(*file);
    AfterLoad();
    return mFound;
}
