// A fresh game process whose resource root is a temporary folder holding
// only the tables a test writes, so the balance rows are the test's own.
// Tables load through RefDataMgr as at start-up.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "../core/CoreFixture.h"
#include "core/GameEnums.h"
#include "core/Send.h"
#include "refdata/RefDataMgr.h"

struct ProgressionFixture : CoreFixture {
    std::filesystem::path root;
    std::vector<std::string> posts;  // every post as "Type arg arg ..."

    void SetUp() override {
        CoreFixture::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "airroutes-prog-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        std::filesystem::create_directories(root / "refdata");
        engine::Resources::SetRoot(root.string());
        Send::SetObserver([this](SendType t, MsgArgs a) { posts.push_back(Describe(t, a)); });
    }
    void TearDown() override {
        Send::SetObserver(nullptr);
        CoreFixture::TearDown();
        engine::Resources::SetRoot(AR_RESOURCES_DIR);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes refdata/<name>.txt: a comment line, the header, then the rows
    // (cells separated by tabs).
    void WriteTable(const std::string& name, const std::string& header, const std::vector<std::string>& rows) {
        std::ofstream f(root / "refdata" / (name + ".txt"));
        f << "comment\n" << header << "\n";
        for (const auto& r : rows) f << r << "\n";
    }
    static void LoadTables() {
        engine::Resources::ClearCache();
        RefDataMgr::Instance().InitBasic();
    }

    size_t Count(const std::string& post) const {
        size_t n = 0;
        for (const auto& p : posts) n += p == post;
        return n;
    }

    static std::string Describe(SendType t, MsgArgs a) {
        std::string s(SendTypeName(t));
        for (const MsgArg& v : a) {
            switch (v.kind()) {
                case MsgArg::Kind::Int32: s += fmt::format(" {}", v.As<int32_t>()); break;
                case MsgArg::Kind::Int64: s += fmt::format(" {}L", v.As<int64_t>()); break;
                case MsgArg::Kind::Float: s += fmt::format(" {}f", v.As<float>()); break;
                case MsgArg::Kind::Double: s += fmt::format(" {}", v.As<double>()); break;
                case MsgArg::Kind::Bool: s += v.As<bool>() ? " true" : " false"; break;
                // Only the boosts' message carries an enumeration among the ones looked at here.
                case MsgArg::Kind::Enum:
                    s += t == SendType::BoostTime ? " " + std::string(EnumName(v.As<BoostType>())) : " enum";
                    break;
                default: s += " ?"; break;
            }
        }
        return s;
    }
};
