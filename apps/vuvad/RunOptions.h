#pragma once
#include <optional>
#include <string>

// What the command line asked for.
struct RunOptions {
    bool headless = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    double frameSeconds = 1.0 / 60.0;
    int seed = 0;
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    std::optional<std::string> logFile;
    std::optional<std::string> scene;
    std::optional<std::string> summaryJson;
    std::string host = "none";  // "sim": the simulated Android host
    std::optional<std::string> channel;
    std::optional<int> age;
    std::optional<std::string> screenshot;  // windowed: write the last of --frames frames as a PNG
    std::optional<std::string> inputScript;  // scripted input timeline
    std::optional<std::string> mode;         // "merge": straight into that mode's scene
    bool bot = false;                        // the merge bot plays
    std::optional<int> levels;               // with the bot: end after this many levels
    bool noLocationChecks = false;           // no location check sends anything
};
