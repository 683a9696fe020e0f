#pragma once
// A fresh engine and a game state loaded from a settings file of its own, so
// a test can restart the "process" (a new store read from the same file) and
// see exactly what was flushed.

#include "state/GlobalData.h"

#include "engine/director.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_dir = std::filesystem::temp_directory_path() /
                ("korvanta_state_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        eng::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        restart();
    }

    void TearDown() override {
        eng::setLogSink({});
        std::filesystem::remove_all(m_dir);
    }

    std::string path() const { return (m_dir / "settings.json").string(); }

    /// A new process: the store is read again from its file (only flushed
    /// values survive) and the game state is built afresh from it.
    CGlobalData& restart() {
        eng::Director::get().setSettings(std::make_unique<eng::Settings>(path()));
        CGlobalData::getSingleton().reloadFromStore();
        return gd();
    }

    /// A new process whose store already holds `values` (written by `fill`).
    template <class Fill> CGlobalData& restartWith(Fill fill) {
        {
            eng::Settings s(path());
            fill(s);
            s.flush();
        }
        return restart();
    }

    static CGlobalData& gd() { return CGlobalData::getSingleton(); }
    static eng::Settings& store() { return eng::Director::get().settings(); }
    /// What the file holds now, as a fresh process would read it.
    eng::Settings onDisk() const { return eng::Settings(path()); }

    bool logMentions(const std::string& text) const {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    eng::HeadlessEngine m_engine;
    std::filesystem::path m_dir;
    std::vector<std::string> m_log;
};
