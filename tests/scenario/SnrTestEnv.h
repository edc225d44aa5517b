#pragma once
// The engine fixture with key presses for the interpreter tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/ScenarioFile.h"
#include "TestUtil.h"
#include "game/Input.h"
#include "platform/Platform.h"
#include "resource/MgdFormat.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"

namespace snrenv {

class GameFixture : public support::EngineFixture {
protected:
    // Marks keys as pressed in this frame's poll (or releases them all).
    void Press(std::initializer_list<int> keys) {
        CInput* input = gpMainWindow->GetInput();
        for (auto& k : input->keys) k.pressed = false;
        for (int k : keys) input->keys[size_t(k)].pressed = true;
    }
};

}  // namespace snrenv
