// What the player sees of the shipped world: the map laid out as at start-up,
// rendered off-screen through the start camera, in the two views, at the two
// ends of the zoom, and with a crash. Each shot is checked where it matters
// (the start airports stand on land, tracks show in their colour, the area
// panel appears only when zoomed out, route view hides the airport panels);
// set AIRROUTES_SHOT_DIR to keep the PNGs for a look.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Layers.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/ScreenshotSupport.h"

namespace worldtest {
namespace {

using engine::GameObject;
using engine::Vector3;

struct WorldShotTest : WorldFixture {
    std::string dir;
    World world;

    void SetUp() override {
        WorldFixture::SetUp();
        dir = (std::filesystem::temp_directory_path() / "airroutes_world_shots").string();
        std::filesystem::create_directories(dir);
        world = BuildWorld();
        ASSERT_NE(world.camera, nullptr);
        ASSERT_EQ(world.airports.size(), static_cast<size_t>(kAreas * kAirportsPerArea));
    }

    GameObject* Airport(int number) { return world.airports[static_cast<size_t>(number - 1)]; }
    Vector3 Point(int number) { return Airport(number)->transform().position(); }

    // Airport states as the world view shows them.
    void Owned(int number, int model) {
        GameObject* a = Airport(number);
        a->SetActive(true);
        a->Find("airport_base")->SetActive(false);
        a->Find("airport")->SetActive(true);
        ShowModel(a, model);
        a->Find("UI/Unlock")->SetActive(true);
        a->Find("UI/WaitUnlock")->SetActive(false);
        SetText(a, "UI/Unlock/txtLevel", "Lv." + std::to_string(model * 5 + 3));
        SetText(a, "UI/Unlock/txtGain", model == 0 ? "80" : std::to_string(model * 310));
        SetText(a, "UI/Unlock/btnUpgrade/txtCost", model == 0 ? "150" : std::to_string(model * 2) + ".4K");
    }
    void ForSale(int number, bool affordable) {
        GameObject* a = Airport(number);
        a->SetActive(true);
        a->Find("airport_base")->SetActive(true);
        a->Find("airport")->SetActive(false);
        a->Find("UI/Unlock")->SetActive(false);
        a->Find("UI/WaitUnlock")->SetActive(true);
        a->Find("Tips")->SetActive(affordable);
        SetText(a, "UI/WaitUnlock/btnUnlock/txtCost", "1.5K");
    }
    void Locked(int number) { Airport(number)->SetActive(false); }
    static void SetText(GameObject* root, const std::string& path, const std::string& value) {
        GameObject* go = root->Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<engine::Text>()->text = value;
    }
    void AreaPanel(int area, bool owned, bool forSale) {
        GameObject* ui = world.level->Find("AreaRoot/Area" + std::to_string(area) + "/AreaUI");
        ASSERT_NE(ui, nullptr);
        ui->Find("Income")->SetActive(owned);
        ui->Find("Lock")->SetActive(forSale);
        if (owned) {
            SetText(ui, "Income/BG/txtIncome", "1.2K/S");
            SetText(ui, "Income/BG/txtPercent", "34.62%");
            if (auto* img = ui->Find("Income/BG/progress/percent")->GetComponent<engine::Image>()) img->fillAmount = 0.35f;
        }
        if (forSale) SetText(ui, "Lock/BG/txtCost", "250K");
    }

    // A drawn route: a dot every 1.2 units along a bent path, each turned to
    // face the one before, as route drawing lays them.
    struct Route {
        GameObject* line = nullptr;
        std::vector<Vector3> points;
    };
    Route Draw(int from, int to, float bend) {
        Route r;
        r.line = Spawn("Prefab/Line");
        Vector3 a = Point(from), b = Point(to);
        a.y = b.y = -1.0f;
        const Vector3 mid = (a + b) * 0.5f;
        const Vector3 dir = b - a;
        const Vector3 side{dir.z, 0, -dir.x};
        const Vector3 ctrl = mid + side * bend;
        Vector3 last = a;
        r.points.push_back(a);
        for (int i = 1; i <= 400; ++i) {
            const float t = static_cast<float>(i) / 400.0f;
            const Vector3 p = a * ((1 - t) * (1 - t)) + ctrl * (2 * t * (1 - t)) + b * (t * t);
            if ((p - last).Magnitude() > 1.2f) {
                r.points.push_back(p);
                last = p;
            }
        }
        for (size_t i = 0; i < r.points.size(); ++i) {
            GameObject* dot = Spawn("Prefab/Dot", &r.line->transform());
            dot->transform().SetPosition(r.points[i]);
            dot->transform().LookAt(i == 0 ? Point(from) : r.points[i - 1]);
        }
        return r;
    }
    GameObject* Fly(const Route& r, float at, bool forward) {
        GameObject* plane = Spawn("Prefab/Plane");
        const size_t n = r.points.size();
        size_t i = static_cast<size_t>(at * static_cast<float>(n - 2));
        const Vector3 p = r.points[i];
        plane->transform().SetPosition(p);
        plane->transform().LookAt(forward ? r.points[i + 1] : r.points[i > 0 ? i - 1 : 0]);
        plane->Find("Plane")->transform().SetLocalPosition({0, forward ? 5.0f : 4.0f, 0});
        return plane;
    }
    void Tint(const Route& r, const char* material) {
        for (const auto& dot : r.line->children())
            dot->GetComponent<engine::Renderer>()->SetMaterialPath(material);
    }
    // A floating gain label, as an arrival (over the airport's gain point) or a crash shows it.
    GameObject* Label(Vector3 at, const std::string& label, bool loss = false) {
        GameObject* fx = Spawn("Prefab/Particle/FX_Gain");
        fx->transform().SetPosition(at);
        auto* t = fx->Find("txtGain")->GetComponent<engine::Text>();
        t->text = label;
        if (loss) t->color = engine::Color::FromBytes(0xFF, 0x36, 0x36);
        return fx;
    }

    void View(bool routes, float size) {
        auto& mask = world.camera->cullingMask;
        const uint32_t line = engine::Layers::GetMask({"Line"}), upgrade = engine::Layers::GetMask({"UpgradeUI"});
        const uint32_t area = engine::Layers::GetMask({"AreaUI"}), gain = engine::Layers::GetMask({"GainUI"});
        mask = routes ? ((mask | line) & ~upgrade) : ((mask | upgrade) & ~line);
        mask = size >= 80.0f ? ((mask | area) & ~gain) : ((mask | gain) & ~area);
        world.camera->orthographicSize = size;
    }
    void LookAt(Vector3 ground) {
        // Keeps the camera's height and moves it so its view axis meets the ground here.
        engine::Transform& t = world.camera->transform();
        const Vector3 f = t.forward();
        const float k = (t.position().y - ground.y) / -f.y;
        t.SetPosition(ground - f * k);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().Step(1.0f / 30.0f);
    }
    engine::RgbaImage Shot(const std::string& name) { return shottest::Shoot(dir, name); }
    // Screen pixel (file row from the top) of a world point.
    std::pair<int, int> Pixel(Vector3 p) const {
        const Vector3 s = world.camera->WorldToScreenPoint(p);
        return {static_cast<int>(s.x), engine::Screen::height - 1 - static_cast<int>(s.y)};
    }
    static bool Watery(shottest::Rgb c) { return c.b > 150 && c.r < 120 && c.b > c.g; }
    // How many of a route's dots show the colour (a few pixels of it where the dot is).
    template <class Pred>
    size_t DotsShowing(const engine::RgbaImage& img, const Route& r, Pred pred) const {
        size_t shown = 0;
        for (const auto& dot : r.line->children()) {
            const auto [x, row] = Pixel(dot->transform().position());
            shown += shottest::Count(img, x - 6, row - 6, x + 6, row + 6, pred) > 4 ? 1 : 0;
        }
        return shown;
    }
};

void StartOfGame(WorldShotTest& t) {
    for (int n = 1; n <= 25; ++n) t.Locked(n);
    t.Owned(1, 0);
    t.ForSale(2, true);
    t.AreaPanel(1, true, false);
    t.AreaPanel(2, false, true);
    for (int a = 3; a <= 5; ++a) t.AreaPanel(a, false, false);
}

TEST_F(WorldShotTest, StartViewShowsTheFirstAirportsOnLandWithTheHand) {
    StartOfGame(*this);
    Frames(3);
    const auto img = Shot("world_start.png");
    for (int n : {1, 2}) {
        const auto [x, row] = Pixel(Point(n));
        ASSERT_TRUE(x >= 0 && x < img.width && row >= 0 && row < img.height) << n;
    }
    // Sea at the bottom of the screen; land beside airport 1's strip.
    EXPECT_TRUE(Watery(shottest::At(img, img.width / 2, img.height - 20)));
    const auto [ax, arow] = Pixel(Point(1) + Vector3{-2.8f, 0, 0});
    EXPECT_FALSE(Watery(shottest::At(img, ax, arow)));
    // The hand's white glove is drawn (over the buy button) below and left of where its click rings pulse.
    const auto* ring = world.level->Find("GuideHand/click/ring")->GetComponent<engine::RectTransform>();
    const engine::Vector2 tip = ring->GetScreenRect().center();
    const int hx = static_cast<int>(tip.x), hrow = img.height - 1 - static_cast<int>(tip.y);
    EXPECT_GT(shottest::Count(img, hx - 40, hrow, hx, hrow + 40, shottest::NearWhite), 200);
    // Zoomed in, the area panel is not drawn: the area's middle shows the land, not the dark panel.
    const auto [px, prow] = Pixel(world.level->Find("AreaRoot/Area1/AreaUI")->transform().position());
    EXPECT_LT(shottest::Count(img, px - 20, prow - 10, px + 20, prow + 10, shottest::Dark), 40);
}

TEST_F(WorldShotTest, RouteViewShowsBlueTracksAndPlanes) {
    for (int n = 6; n <= 25; ++n) Locked(n);
    Owned(1, 4);
    Owned(2, 2);
    Owned(3, 1);
    Owned(4, 3);
    ForSale(5, false);
    const Route r12 = Draw(1, 2, 0.25f);
    const Route r13 = Draw(1, 3, -0.2f);
    const Route r24 = Draw(2, 4, 0.15f);
    GameObject* plane = Fly(r12, 0.45f, true);
    Fly(r13, 0.6f, false);
    Fly(r24, 0.3f, true);
    Label(Airport(3)->Find("GainPoint")->transform().position(), "+1.2K");
    Airport(1)->Find("close")->SetActive(true);
    world.level->Find("GuideHand")->SetActive(false);
    View(true, 30.0f);
    LookAt((Point(1) + Point(2)) * 0.5f + Vector3{0, 0, 4});
    Frames(10);
    const auto img = Shot("world_route.png");
    // Most dots of a track show blue (planes, buildings and the pop-up hide some).
    const auto blue = [](shottest::Rgb c) { return c.b > 180 && c.r < 90; };
    for (const Route* r : {&r12, &r13, &r24}) EXPECT_GT(DotsShowing(img, *r, blue) * 2, r->line->children().size());
    // A plane is a white shape above its track.
    const auto [fx, frow] = Pixel(plane->Find("Plane")->transform().position());
    EXPECT_GT(shottest::Count(img, fx - 20, frow - 20, fx + 20, frow + 20, shottest::NearWhite), 80);
    // In the route view the airport panels are hidden.
    const auto [ux, urow] = Pixel(Airport(4)->Find("UI")->transform().position());
    EXPECT_LT(shottest::Count(img, ux - 40, urow - 15, ux + 40, urow + 15, shottest::Dark), 40);
}

TEST_F(WorldShotTest, ZoomedOutShowsEveryAreaAndTheAreaPanels) {
    int n = 0;
    for (int a = 1; a <= kAreas; ++a)
        for (int i = 0; i < kAirportsPerArea; ++i) {
            ++n;
            if (a == 1) Owned(n, i);
            else if (a == 2 && i == 0) ForSale(n, false);
            else Locked(n);
        }
    AreaPanel(1, true, false);
    AreaPanel(2, false, true);
    for (int a = 3; a <= 5; ++a) AreaPanel(a, false, false);
    world.level->Find("GuideHand")->SetActive(false);
    View(false, 80.0f);
    LookAt({-5.0f, -1.0f, -12.0f});
    Frames(3);
    const auto img = Shot("world_far.png");
    // Zoomed fully out, the area panels are drawn over the map.
    const auto [px, prow] = Pixel(world.level->Find("AreaRoot/Area2/AreaUI")->transform().position());
    EXPECT_GT(shottest::Count(img, px - 60, prow - 30, px + 60, prow + 30, shottest::Dark), 600);
    // The land of every area shows in its own colour somewhere on screen.
    const auto sand = [](shottest::Rgb c) { return c.r > 220 && c.g > 185 && c.g < 215 && c.b > 110 && c.b < 150; };
    const auto snow = [](shottest::Rgb c) { return c.r > 220 && c.g > 230 && c.b > 240 && c.r < 240; };
    EXPECT_GT(shottest::Count(img, 0, 0, img.width, img.height, sand), 5000);
    EXPECT_GT(shottest::Count(img, 0, 0, img.width, img.height, snow), 5000);
}

TEST_F(WorldShotTest, CrashShowsRedTracksSkullAndLoss) {
    for (int n = 1; n <= 25; ++n) Locked(n);
    Owned(1, 3);
    Owned(2, 1);
    Owned(3, 2);
    Owned(4, 0);
    world.level->Find("GuideHand")->SetActive(false);
    const Route a = Draw(1, 4, 0.1f);
    const Route b = Draw(2, 3, -0.1f);
    Tint(a, "Material/Track_Red");
    Tint(b, "Material/Track_Red");
    const Route c = Draw(3, 4, 0.2f);
    Tint(c, "Material/Track_ash");
    Fly(c, 0.5f, true);
    const Vector3 hit = (Point(1) + Point(2) + Point(3) + Point(4)) * 0.25f;
    GameObject* skull = Spawn("Prefab/skull");
    skull->transform().SetPosition(hit + Vector3{0, 6, 0});
    GameObject* boom = Spawn("Prefab/Particle/NukeExplosionFire");
    boom->transform().SetPosition(hit);
    Label(hit + Vector3{0, 3, 0}, "-1.2K", true);
    View(true, 30.0f);
    LookAt(hit + Vector3{0, 0, 2});
    Frames(6);
    const auto img = Shot("world_crash.png");
    const auto red = [](shottest::Rgb c) { return c.r > 200 && c.g < 90 && c.b < 90; };
    const auto ash = [](shottest::Rgb c) { return c.r > 120 && c.r < 185 && std::abs(c.r - c.b) < 25 && std::abs(c.g - c.b) < 25; };
    for (const Route* r : {&a, &b}) EXPECT_GT(DotsShowing(img, *r, red) * 2, r->line->children().size());
    EXPECT_GT(DotsShowing(img, c, ash) * 2, c.line->children().size());
    const auto [sx, srow] = Pixel(skull->transform().position());
    EXPECT_GT(shottest::Count(img, sx - 25, srow - 25, sx + 25, srow + 25, shottest::NearWhite), 150);
}

TEST_F(WorldShotTest, UpgradeViewShowsTheFiveAirportLooks) {
    for (int n = 1; n <= 25; ++n) Locked(n);
    for (int i = 0; i < kModels; ++i) Owned(i + 1, i);
    world.level->Find("GuideHand")->SetActive(false);
    Airport(2)->Find("New")->SetActive(true);
    Label(Airport(4)->Find("GainPoint")->transform().position(), "+310");
    View(false, 30.0f);
    LookAt({-41.0f, -1.0f, -16.0f});
    Frames(3);
    const auto img = Shot("world_models.png");
    // Every airport's panel is up in the upgrade view.
    for (int n = 1; n <= kModels; ++n) {
        const auto [ux, urow] = Pixel(Airport(n)->Find("UI")->transform().position());
        EXPECT_GT(shottest::Count(img, ux - 100, urow - 40, ux + 100, urow + 40, shottest::Dark), 1500) << n;
    }
}

}  // namespace
}  // namespace worldtest
