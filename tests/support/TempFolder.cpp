/*
 * Claims a randomly named folder under the system temp path and deletes it with its owner.
 */
#include "tests/support/TempFolder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder() {
    std::random_device seed;
    std::mt19937_64 generator(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("talvik-test-" + std::to_string(generator()));
        std::error_code ec;
        // False also means the name is already taken, so a folder that existed before is not
        // adopted; the next random name is tried instead.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace testsupport
