/*
 * Gives each test a headless platform backend installed as the current platform, process-wide
 * singletons reset both before and after it, and a temporary install directory of its own holding
 * the settings file. SetUp resets state, builds the directory, points the backend's executable
 * paths and XDG_CONFIG_DIRS into it, and only then makes the backend current. TearDown runs in the
 * reverse order. It first fails the test for every script the headless UI never used, while the
 * backend is still current. It then uninstalls the backend, resets state again and deletes the
 * directory.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/AppSettings.h"
#include "app/COrvexClientApp.h"
#include "browser/CDocHostUIHandlerImpl.h"
#include "launcher/CControllersDlg.h"
#include "launcher/COrvexClientDlg.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessWindow.h"
#include "skin/ResourceImageCache.h"

// Names parameterised cases after their "name" field.
struct CaseName {
    // Param must have a `name` member convertible to std::string. GoogleTest needs each such name
    // to be non-empty, unique within the suite and made only of letters, digits and underscores.
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& testInfo) const {
        return testInfo.param.name;
    }
};

// Every test gets a fresh headless backend, fresh process-wide objects and an
// installation directory of its own.
class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        // The pid keeps parallel test processes apart, and the counter keeps successive tests in
        // one process apart. For example, the second test in process 4242 gets
        // varnholt-unit-4242-2.
        m_installDirectory = std::filesystem::temp_directory_path() /
                             ("varnholt-unit-" + std::to_string(::getpid()) + "-" + std::to_string(++s_counter));
        // Clears anything left at the same path by an earlier process that had the same pid.
        std::filesystem::remove_all(m_installDirectory);
        std::filesystem::create_directories(m_installDirectory);
        backend.executablePath = (m_installDirectory / "orvex-client").string();
        backend.executableImagePath = backend.executablePath;
        // No settings of this machine's own: no home, and system settings only under the test's folder.
        backend.environment["XDG_CONFIG_DIRS"] = (m_installDirectory / "etc-xdg").string();
        // Installed only after the backend's paths and environment are filled in, so the code
        // under test sees them from its first call.
        platform::SetCurrent(&backend);
    }

    void TearDown() override {
        // A script nothing used means the checks inside it never ran.
        for (const std::string& unused : Ui().UnusedScripts()) {
            ADD_FAILURE() << "left unused: " << unused;
        }
        platform::SetCurrent(nullptr);
        ResetProcessState();
        std::error_code ignored;
        // Gives the owner back full rights on the settings file in case a test took them away. The
        // error_code overloads keep a missing file or a failed removal from throwing out of
        // TearDown.
        std::filesystem::permissions(SettingsPath(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_installDirectory, ignored);
    }

    static void ResetProcessState() {
        AppSettings::Instance().ResetForTests();
        ResourceImageCache::Instance().ResetForTests();
        COrvexClientDlg::ResetProcessStateForTests();
        CControllersDlg::ResetProcessStateForTests();
    }

    std::filesystem::path InstallDirectory() const { return m_installDirectory; }
    std::filesystem::path SettingsPath() const { return m_installDirectory / "pm_config.ini"; }

    // Truncates any existing file and writes the bytes unchanged; binary mode means no newline
    // translation.
    void WriteSettingsFile(const std::string& content) const {
        std::ofstream out(SettingsPath(), std::ios::binary);
        out << content;
    }

    // A missing file leaves the stream failed, so the iterator range is empty and this returns "".
    std::string ReadSettingsFile() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    platform::headless::HeadlessUserInterface& Ui() { return backend.HeadlessUi(); }

    platform::headless::HeadlessPlatform backend;

private:
    std::filesystem::path m_installDirectory;
    // Shared by every fixture in the process and never reset, so each SetUp gets a new number.
    static inline int s_counter = 0;
};
