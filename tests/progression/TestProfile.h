/*
 * Gives each test a private settings file and a way to count log lines. SetUp opens the store
 * under a fresh name, and TearDown closes it before deleting its files. A LogCapture records only
 * while it is in scope, so where a test declares it decides which lines count.
 */
#pragma once
// A settings store on a temporary file, emptied before and removed after each test, and a log
// capture for the warning lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

namespace testprofile {

// The process id separates parallel runs, the counter separates tests within one.
inline std::string TempPath() {
    static int n = 0;
    return "/tmp/skylane-progression-test-" + std::to_string(getpid()) + "-" + std::to_string(n++) + ".db";
}

struct LogCapture {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    int id;
    // The sink keeps a pointer to this object, so it must stay where it was built and not be
    // copied.
    LogCapture() {
        id = engine::Log::AddSink([this](engine::LogLevel l, const std::string& s) { lines.emplace_back(l, s); });
    }
    ~LogCapture() { engine::Log::RemoveSink(id); }
    int Count(engine::LogLevel level) const {
        int c = 0;
        for (auto& l : lines) c += l.first == level;
        return c;
    }
    bool Has(const std::string& text) const {
        for (auto& l : lines)
            if (l.second.find(text) != std::string::npos) return true;
        return false;
    }
};

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = TempPath();
        store = std::make_unique<engine::SettingsStore>(path);
        store->DeleteAll();
    }
    void TearDown() override {
        store.reset();
        std::remove(path.c_str());
        // SQLite's side files; removing one that does not exist merely returns an error, which is
        // ignored.
        std::remove((path + "-wal").c_str());
        std::remove((path + "-shm").c_str());
    }
    std::string path;
    std::unique_ptr<engine::SettingsStore> store;
};

}  // namespace testprofile
