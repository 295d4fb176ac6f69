#pragma once

#include <filesystem>
#include <string>

namespace TestSupport {

// The repository's content/assets folder (the shipped designers' assets), found from this
// header's own location so tests read it from any working directory.
inline std::string ContentAssetsDirectory() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "assets")
        .string();
}

}  // namespace TestSupport
