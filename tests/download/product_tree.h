#pragma once
// Folder trees as the tests compare them, and the standard product's.

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/fixture_marketplace.h"

namespace test_download {

namespace fs = std::filesystem;

/// Every entry under `folder` by its relative path ("/" between): a file
/// with its content, a folder as "name/" with an empty one. Empty for a
/// missing folder.
std::map<std::string, std::string> Tree(const fs::path& folder);

std::string ReadFile(const fs::path& path);

/// The standard product's folder name: 億嘰春装 连衣裙.
inline std::string ProductName() { return "億嘰春装 连衣裙"; }

/// What downloading the standard product of `market` with every box ticked
/// leaves in the save folder.
std::map<std::string, std::string> StandardProductTree(
    const test_support::FixtureMarketplace& market);

}  // namespace test_download
