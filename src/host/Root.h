#pragma once
// Where the simulated Mac keeps its state. Every process and every test that shares a root
// shares one machine.
#include <filesystem>

namespace host {

// $MIRL_HOST, else ${XDG_STATE_HOME:-~/.local/state}/mirl/host. Read afresh on every call, so a
// test that points MIRL_HOST elsewhere moves every later call (and its child processes) with it.
std::filesystem::path root();

// root()/Preferences, created on demand.
std::filesystem::path preferencesDir();

// Creates the directory (and parents) when missing; returns it.
const std::filesystem::path& ensureDir(const std::filesystem::path& dir);

}  // namespace host
