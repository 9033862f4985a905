#pragma once
// A fontconfig of the test program's own: FONTCONFIG_FILE names a file in a temporary folder
// holding what `body` gives (the lines inside <fontconfig>), from before the first font is
// looked up to the program's end. Registered as a global test environment.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace toolkit_test {

class PrivateFontconfig : public ::testing::Environment {
  public:
    using Body = std::function<std::string(const radiotest::TempDir& folder)>;
    explicit PrivateFontconfig(Body body) : body_(std::move(body)) {}

    void SetUp() override {
        folder_ = std::make_unique<radiotest::TempDir>();
        const std::string file = folder_->file("fonts.conf");
        std::ofstream(file) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                               "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
                            << body_(*folder_) << "</fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }
    void TearDown() override { folder_.reset(); }

  private:
    Body body_;
    std::unique_ptr<radiotest::TempDir> folder_;
};

} // namespace toolkit_test
