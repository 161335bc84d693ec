// The dump's `ui` field tells where a player sees each control: the shop's
// close button and title lie inside the pop-up on the screen, a text's
// rectangle is the rendered text (narrower than a wide box), and the rows a
// list clones from one template each get their own path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/ScenarioRunner.h"
#include "platform/render/Screen.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

struct Box {
    double x, y, w, h;
};
Box BoxOf(const json& control) {
    const json& r = control.at("rect");
    return {r.at(0).get<double>(), r.at(1).get<double>(), r.at(2).get<double>(), r.at(3).get<double>()};
}
bool Inside(const Box& a, const Box& b) {
    return a.x >= b.x - 0.5 && a.y >= b.y - 0.5 && a.x + a.w <= b.x + b.w + 0.5 && a.y + a.h <= b.y + b.h + 0.5;
}
std::string Show(const Box& b) { return fmt::format("[{}, {}, {}, {}]", b.x, b.y, b.w, b.h); }

class UiDumpTest : public ::testing::Test {
protected:
    engine::testing::TempDir dir;

    // Plays `script` from a game with a route flying; "dump N" lines write
    // dump N, returned in order.
    std::vector<json> Dumps(std::string script, int count) {
        for (const char* pref : {"Airport_1_2_UNLOCK_STATE string Unlock", "GUIDE_INDEX int 3"})
            EXPECT_EQ(std::system(fmt::format("{} prefs set {} --data-dir {} >/dev/null", AR_BINARY, pref, dir.Path()).c_str()), 0);
        Options o;
        o.headless = true;
        o.dataDir = dir.Path();
        o.seed = 1;
        GameHost host(o);
        std::string error;
        EXPECT_TRUE(host.Boot(error)) << error;
        std::ostringstream err;
        ScenarioRunner runner(host, o.dt, err);
        for (int i = 0; i < count; ++i) {
            const std::string line = fmt::format("dump {}\n", i);
            script.replace(script.find(line), line.size(), fmt::format("dump {}/dump{}.json\n", dir.Path(), i));
        }
        EXPECT_EQ(runner.RunText("frames 2\ndrag-airports 1 2\nwait 3\n" + script, "test"), 0) << err.str();
        host.Quit();
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
        std::vector<json> out;
        for (int i = 0; i < count; ++i) {
            std::ifstream in(fmt::format("{}/dump{}.json", dir.Path(), i));
            out.push_back(json::parse(in));
        }
        return out;
    }
};

TEST_F(UiDumpTest, TheShopsCloseButtonTitleAndRowsShowWhereThePlayerSeesThem) {
    // The reference screen, then a 9:19.5 phone, with the shop open on each.
    const std::vector<json> dumps = Dumps(
        "tap BattleWindow Root/RightButton/btnShop\nwait 1\ndump 0\nsize 1080 2340\nwait 1\ndump 1\n", 2);
    const std::pair<int, int> sizes[] = {{720, 1280}, {1080, 2340}};
    for (int i = 0; i < 2; ++i) {
        const auto [w, h] = sizes[i];
        SCOPED_TRACE(fmt::format("{}x{}", w, h));
        const json& d = dumps[static_cast<size_t>(i)];
        EXPECT_EQ(d.at("screen").at("size"), json::array({w, h}));
        ASSERT_TRUE(d.at("ui").contains("ShopWindow")) << d.at("ui").dump();
        const json& shop = d.at("ui").at("ShopWindow");
        const Box screen{0, 0, static_cast<double>(w), static_cast<double>(h)};
        const Box bg = BoxOf(shop.at("Root/BG"));

        const json& close = shop.at("Root/btnClose");
        EXPECT_TRUE(close.at("shown").get<bool>());
        EXPECT_TRUE(close.at("text").is_null());
        EXPECT_TRUE(Inside(BoxOf(close), screen)) << Show(BoxOf(close));
        // The X sits on the pop-up's corner: its middle is over the box.
        const Box c = BoxOf(close);
        EXPECT_TRUE(Inside({c.x + c.w / 2, c.y + c.h / 2, 0, 0}, bg)) << Show(c) << " vs " << Show(bg);

        const json& title = shop.at("Root/BG/txtTitle");
        EXPECT_EQ(title.at("text"), "SHOP");
        EXPECT_TRUE(title.at("shown").get<bool>());
        const Box t = BoxOf(title);
        EXPECT_TRUE(Inside(t, bg)) << Show(t) << " vs " << Show(bg);
        // The rendered word, not the full-width title box: wider than tall, far narrower than the pop-up.
        EXPECT_GT(t.w, t.h);
        EXPECT_LT(t.w, bg.w / 2) << Show(t);
        EXPECT_GT(t.h, 0.0);
    }
    {
        const json& d = dumps[0];
        const json& shop = d.at("ui").at("ShopWindow");
        // The template row stays hidden; the first clone is the second "item".
        const std::string tmpl = "Root/Scroll/groups/TimeWarp/plane/item/BG/btnBuy";
        const std::string row = "Root/Scroll/groups/TimeWarp/plane/item#2/BG/btnBuy";
        ASSERT_TRUE(shop.contains(tmpl));
        ASSERT_TRUE(shop.contains(row)) << shop.dump(1);
        EXPECT_FALSE(shop.at(tmpl).at("shown").get<bool>());
        EXPECT_TRUE(shop.at(row).at("shown").get<bool>());
        EXPECT_TRUE(shop.at(row + "/txtCount").at("text").is_string());
        // A window that is not open is not in the field.
        EXPECT_FALSE(d.at("ui").contains("SpinWindow"));
    }
}

}  // namespace
