#pragma once

#include <string>
#include <string_view>

namespace Game {

// The designers' JSON assets of the game: one file per asset, "<name>.json" in one folder
// (content/assets unless the app or a test points elsewhere). An asset name is a plain file
// name, never a path, so a name read from data cannot reach outside that folder.
class ContentAssets {
public:
    static const std::string& RootDirectory();
    static void SetRootDirectory(std::string directory);

    // While it lives, reads on the thread that made it use `directory`, not the shared setting:
    // a worker loading assets ahead of time is not touched when the main thread changes or
    // resets the setting meanwhile.
    class ThreadRoot {
    public:
        explicit ThreadRoot(std::string directory);
        ~ThreadRoot();
        ThreadRoot(const ThreadRoot&) = delete;
        ThreadRoot& operator=(const ThreadRoot&) = delete;

    private:
        std::string _directory;
        const std::string* _previous;
    };

    // Letters, digits, '_', '-' and '.' (not leading), at most 128 characters.
    static bool IsValidAssetName(std::string_view name);

    enum class ReadResult { Loaded, Missing, Invalid };
    // Reads the asset's text. Missing when there is no such file, Invalid for a bad name or an
    // unreadable file; `error` (when given) says why.
    static ReadResult ReadText(std::string_view assetName, std::string& out, std::string* error = nullptr);
};

}  // namespace Game
