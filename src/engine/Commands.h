#pragma once
// Command URLs: CommandUrl decides what a "mirl:" URL asks for, with the paper lock's say and
// every value clamped; this carries it out through the settings' setters, in its order. Nothing
// in the application hands a URL here: no scheme is registered.
#include <string_view>

class Engine;

class Commands {
public:
    explicit Commands(Engine& engine) : engine_(engine) {}

    // A command URL, as raw text; silent: a refusal of the paper lock runs no callback.
    void handle(std::string_view url, bool silent);

private:
    Engine& engine_;
};
