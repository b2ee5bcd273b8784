// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test's own working directory: an empty temporary directory entered on construction, left
// and removed on destruction, with the fixture files of app/testdata at hand.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <system_error>

namespace app::test
{

class ScratchDirectory
{
  public:
    ScratchDirectory() : previous_(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velorinXXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary directory");
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory()
    {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes bytes to a file of the directory.
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // Copies a fixture file of app/testdata in, under its own name or another.
    void copyFixture(const std::string& fixture, const std::string& as = "") const
    {
        std::filesystem::copy_file(fixtureDirectory() / fixture,
                                   path_ / (as.empty() ? fixture : as),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The whole content of a file, "" when there is none.
    std::string read(const std::string& name) const
    {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::string fixture(const std::string& name)
    {
        std::ifstream in(fixtureDirectory() / name, std::ios::binary);
        if (!in)
            ADD_FAILURE() << "no fixture " << name;
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    static std::filesystem::path fixtureDirectory()
    {
        return std::filesystem::path(__FILE__).parent_path();
    }

    std::filesystem::path previous_;
    std::filesystem::path path_;
};

} // namespace app::test
