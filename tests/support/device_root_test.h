// A fresh temporary device root for each test, removed afterwards. The registry
// is reloaded from it and the recorded message boxes start empty.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"

class DeviceRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quen-device-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = std::filesystem::canonical(tmpl);
    quen::fs::SetDeviceRoot(root_);
    quen::registry::Reload();
    quen::ui::ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    quen::fs::SetDeviceRoot({});
    quen::registry::Reload();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Writes a file under the root (Linux spelling, forward slashes), making its folders.
  void PutFile(const std::string& relative, const std::string& content) {
    std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  std::string GetFile(const std::string& relative) {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path root_;
};
