#pragma once

#include <filesystem>
#include <string_view>

namespace motorcade {

// The store's file inside the data folder.
inline constexpr std::string_view kStoreFileName = "motorcade.db";

// The user's data folder for the game: $XDG_DATA_HOME/motorcade when XDG_DATA_HOME is an absolute
// path, else $HOME/.local/share/motorcade (HOME falling back to the account's home folder).
// Throws StoreError when neither gives a folder. Nothing is created here.
[[nodiscard]] std::filesystem::path DefaultDataDir();

// The same choice from given values (empty for unset); empty when neither gives a folder.
[[nodiscard]] std::filesystem::path DataDirFrom(std::string_view xdg_data_home,
                                                std::string_view home);

}  // namespace motorcade
