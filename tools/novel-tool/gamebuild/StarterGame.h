#pragma once
// The starter game of `novel-tool new`: a source tree that builds and plays
// at once. Its pictures are drawn in code, its music and voice synthesised,
// and its story is two short scenes with a choice, so that an author can
// change one thing at a time and see the result.

#include <string>

namespace gamebuild {

// Writes the tree into `folder`, which must not exist or be empty. False
// with `error` set otherwise.
bool WriteStarterGame(const std::string& folder, std::string& error);

}  // namespace gamebuild
