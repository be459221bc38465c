// A folder of one test's own under the system's temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// A folder this call made, STEM-N with the first N free: never one that a test program running
// beside this one (another share, tree or clone) uses, nor one an earlier run left behind.
inline std::filesystem::path FreshTempFolder(const std::string& stem)
{
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (unsigned n = 0;; n++) {
        std::filesystem::path folder = temp / (stem + "-" + std::to_string(n));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error))
            return folder;
        // a name taken, if only for a moment by a run that has removed its folder since
        if (error && error != std::errc::file_exists)
            throw std::filesystem::filesystem_error("cannot make a test folder", folder, error);
    }
}
