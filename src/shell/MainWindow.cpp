/*
 * Error reports of the main window. Each Error* method formats its text into a 1024-byte buffer,
 * where snprintf cuts anything longer, and a null object, file or name prints as empty. Report
 * then keeps the text in a bounded log and hands it to the derived window's ShowError.
 * MakeSnrScreen builds the game's scenario screen through flow::Make.
 */
#include "shell/MainWindow.h"

#include <cstdarg>
#include <cstdio>

#include "base/Trace.h"
#include "game/Flow.h"
#include "message/SnrScreen.h"

namespace {
constexpr size_t kErrorLogSize = 256;  // reports kept for tests and tools
}

void CMainWindow::Report(const std::string& text) {
    Trace("CMainWindow::Report");
    // The log holds at most 256 texts, and the oldest is dropped before the new one goes in. After
    // 300 reports the log holds reports 45 to 300.
    if (mErrorLog.size() >= kErrorLogSize) mErrorLog.erase(mErrorLog.begin());
    mErrorLog.push_back(text);
    ShowError(text);
}

void CMainWindow::ErrorMsg(const char* format, ...) {
    Trace("CMainWindow::ErrorMsg");
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Report(text);
}

void CMainWindow::ErrorRead(const char* object, const char* file) {
    Trace("CMainWindow::ErrorRead");
    char text[1024];
    std::snprintf(text, sizeof text, "読み込みエラー\nOBJECT:%s\nFILE:%s", object ? object : "", file ? file : "");
    Report(text);
}

void CMainWindow::ErrorMemory(const char* object, const char* name) {
    Trace("CMainWindow::ErrorMemory");
    char text[1024];
    std::snprintf(text, sizeof text, "メモリエラー\nOBJECT:%s\nNAME:%s", object ? object : "", name ? name : "");
    Report(text);
}

void CMainWindow::ErrorETC(const char* object, const char* name) {
    Trace("CMainWindow::ErrorETC");
    char text[1024];
    std::snprintf(text, sizeof text, "エラー\nOBJECT:%s\nNAME:%s", object ? object : "", name ? name : "");
    Report(text);
}

std::unique_ptr<CDIBSnrBaseScreen> CMainWindow::MakeSnrScreen(CBaseGame* parent, const uint8_t* record) {
    Trace("CMainWindow::MakeSnrScreen");
    return flow::Make<CDIBSnrScreen>(parent, record);
}
