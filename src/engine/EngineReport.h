#pragma once
// The support report of an engine: the machine's part read now, the engine's settings and the
// state of its features added, the text composed by Diagnostics. It shows, writes and sends
// nothing; no path of the application asks for it.
#include <string>

class Engine;

// The report's lines joined with "\n", none at the end.
std::string diagnosticsReport(Engine& engine);
