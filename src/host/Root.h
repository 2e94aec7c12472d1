#pragma once
// Where the simulated Mac keeps its state. Every process and every test that shares a root
// shares one machine.
#include <filesystem>

namespace host {

// The simulated Mac is one host: its identifier names the current-host preference files and is
// shown as "hostUUID" in the state.
inline constexpr const char* kHostUUID = "6F1C2E7A-3B5D-4E8F-9A0B-1C2D3E4F5A6B";

// $MIRL_HOST, else ${XDG_STATE_HOME:-~/.local/state}/mirl/host. Read afresh on every call, so a
// test that points MIRL_HOST elsewhere moves every later call (and its child processes) with it.
std::filesystem::path root();

// root()/Preferences, created on demand.
std::filesystem::path preferencesDir();

// Creates the directory (and parents) when missing; returns it.
const std::filesystem::path& ensureDir(const std::filesystem::path& dir);

}  // namespace host
