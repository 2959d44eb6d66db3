/*
 * Checks start-up loading against the headless platform's call log, and the message for a missing
 * file against the replay tool. Expected paths and handles come from the manifest tables and from
 * the catalogue of a freshly started Harness, and are compared with the log entry by entry. A
 * scripted run into a second game then shows that loads are logged at start-up only. The
 * missing-file test runs the tool as a separate process on a temporary copy of Resources/, so that
 * its exit code and standard error can be compared.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "TestSupport.h"
#include "core/AssetManifest.h"

namespace varkelo {
namespace {

using Op = LoggedCall::Op;
namespace fs = std::filesystem;

// One load as the log should show it. The handle is read back from the catalogue, so a file stored
// in another role's field shows up as a mismatch with the logged handle.
struct ExpectedLoad {
    std::string path;
    int handle;  // the handle the catalogue keeps for it
};

// The manifest's files in its order, with the handles the catalogue stored.
std::vector<ExpectedLoad> expectedLoads(AssetCatalogue& a)
{
    std::vector<ExpectedLoad> loads;
    for (const PictureFiles& files : kPictureFiles) {
        for (int i = 0; i < files.count; ++i) {
            loads.push_back({std::string(kResourcesFolder) + "Images/" + picturePath(files, i),
                             files.handles(a)[i]});
        }
    }
    // Sounds follow the pictures, as in the log. file.handle is a pointer to a member, so
    // a.*file.handle reads the field that this sound's handle was stored in.
    for (const SoundFile& file : kSoundFiles) {
        loads.push_back({std::string(kResourcesFolder) + file.path, a.*file.handle});
    }
    return loads;
}

TEST(AssetCatalogue, LoadsEveryFileOnceInOrderThenStartsTheTitleMusic)
{
    test::Harness h;
    const auto& calls = h.platform.calls();
    // One window, 115 loads and the title music make 117 calls. The check is an ASSERT because the
    // indexing below goes up to calls[116].
    ASSERT_GE(calls.size(), 117u);
    EXPECT_EQ(calls[0].op, Op::OpenWindow);
    EXPECT_EQ(calls[0].path, "Varkelo");
    EXPECT_EQ(calls[0].w, 960);
    EXPECT_EQ(calls[0].h, 960);

    const std::vector<ExpectedLoad> expected = expectedLoads(h.g->assets);
    ASSERT_EQ(expected.size(), 115u);
    EXPECT_EQ(expected.front().path, "./Resources/Images/Common/Fonts/8x16/Number/0.png");
    EXPECT_EQ(expected[97].path, "./Resources/Images/Gameover/gameoverLogo.png");
    EXPECT_EQ(expected.back().path, "./Resources/Musics/gameoverBGM.mp3");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // calls[0] is the window, so the log runs one ahead of the list: expected[97], the last
        // picture, is calls[98], and expected[114], the last sound, is calls[115].
        const LoggedCall& call = calls[i + 1];
        EXPECT_EQ(call.op, i < 98 ? Op::LoadImage : Op::LoadSound) << i;
        EXPECT_EQ(call.path, expected[i].path) << i;
        EXPECT_EQ(call.handle, expected[i].handle) << call.path << " is kept in the wrong role";
        EXPECT_TRUE(seen.insert(call.path).second) << "opened twice: " << call.path;
    }
    const LoggedCall& music = calls[116];
    EXPECT_EQ(music.op, Op::PlaySound);
    EXPECT_EQ(music.path, "./Resources/Musics/titleBGM.mp3");
    EXPECT_TRUE(music.loop);
    EXPECT_FLOAT_EQ(music.volume, 1.0f);
    EXPECT_EQ(h.g->musicVoice, music.voice);
    EXPECT_EQ(h.g->effectVoice, -1);
}

TEST(AssetCatalogue, GlyphTableMapsDigitsColonAndLettersOnly)
{
    test::Harness h;
    const GameState& g = *h.g;
    EXPECT_EQ(g.glyphTable.glyphs['0'], g.assets.glyphDigit[0]);
    EXPECT_EQ(g.glyphTable.glyphs['9'], g.assets.glyphDigit[9]);
    EXPECT_EQ(g.glyphTable.glyphs[':'], g.assets.glyphColon);
    EXPECT_EQ(g.glyphTable.glyphs['A'], g.assets.glyphLetter[0]);
    EXPECT_EQ(g.glyphTable.glyphs['Z'], g.assets.glyphLetter[25]);
    EXPECT_EQ(h.platform.pathOf(g.glyphTable.glyphs['Q']),
              "./Resources/Images/Common/Fonts/8x16/Uppercase/Q.png");
    // The codes 47, 59 and 64 lie right beside the mapped ones (digits 48 to 57, colon 58, letters
    // from 65), so a table filled one place too far would be caught.
    for (int code : {0, 32, 47, 59, 64}) {  // NUL, space, slash, semicolon, at
        EXPECT_EQ(g.glyphTable.glyphs[code], kNoGlyph) << code;
    }
}

TEST(AssetCatalogue, ASecondGameLoadsNothing)
{
    test::Harness h;
    GameState& g = *h.g;
    // Space now and then all through; the first game ends as soon as it is
    // played, with a shot on the ship; then back to the title and again.
    std::vector<SceneId> scenes{g.scene};
    // Stops once five scenes are noted, the start of the second game being the fifth; the frame
    // limit ends a run that gets stuck on the way.
    for (int frame = 1; frame <= 3000 && scenes.size() < 5; ++frame) {
        // Two noted scenes mean title and first game, so the second game, noted as the fifth, is
        // never hit. The shot waits for the fade to end and is put back on the ship in each pass
        // until the ship is dead.
        if (scenes.size() == 2 && !g.fade.active && g.stats.alive) {
            EnemyShot& shot = g.enemySlots[0].shots[0];
            shot.active = true;
            shot.x = g.ship.position.x;
            shot.y = g.ship.position.y;
            shot.speed = 0.0f;
            shot.damage = 1000;
        }
        // tap() runs one frame as well, so either branch advances the game by exactly one and the
        // counter stays a frame count. The key is released after it, so that the next tap is a new
        // press.
        if (frame % 20 == 0) {
            h.tap(kKeySpace);
        } else {
            h.frame();
        }
        if (g.scene != scenes.back()) {
            scenes.push_back(g.scene);
        }
    }
    ASSERT_EQ(scenes, (std::vector<SceneId>{SceneId::Title, SceneId::Game, SceneId::GameOver,
                                            SceneId::Title, SceneId::Game}));
    h.frames(300);
    // Harness::frame() does nothing once the game has left its loop, so without this check the
    // state below could be that of a stopped game.
    ASSERT_TRUE(h.running);
    EXPECT_EQ(g.scene, SceneId::Game);
    EXPECT_FALSE(g.fade.active) << "the second game is in play";
    EXPECT_TRUE(g.stats.alive);

    int loads = 0;
    for (const LoggedCall& call : h.platform.calls()) {
        if (call.op == Op::LoadImage || call.op == Op::LoadSound) {
            // Calls made during start-up carry frame 0.
            EXPECT_EQ(call.frame, 0) << call.path;
            ++loads;
        }
    }
    EXPECT_EQ(loads, 115) << "all at start-up";
}

// What the tool left behind. An exitCode of -1 means that it could not be run or did not exit
// normally; a run stopped by timeout gives 124.
struct Outcome {
    int exitCode = -1;
    std::string stderrText;
};

// The process number keeps parallel test runs apart, and the hash keeps the files apart. The same
// name gives the same path again within one process, which lets the test rebuild the expected
// message after the folder is gone.
fs::path missingFolder(const std::string& missing)
{
    return fs::temp_directory_path() / ("varkelo-missing-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(std::hash<std::string>{}(missing)));
}

// Runs the replay tool on a copy of Resources/ without one file.
Outcome runWithout(const std::string& missing)
{
    const fs::path dir = missingFolder(missing);
    // A folder left by an earlier run with the same process number would make the copy fail on
    // files that already exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(test::binDir() + "/Resources", dir / "Resources", fs::copy_options::recursive);
    fs::remove(dir / missing);
    // Only standard error is kept.
    const test::CommandResult result = test::runCommand(
        "env -u DISPLAY timeout 60 " + test::binDir() + "/varkelo-replay --frames 1 --resources " +
        dir.string() + " 2>&1 > /dev/null");
    fs::remove_all(dir);
    return {result.exitCode, result.output};
}

TEST(AssetCatalogue, AMissingFileEndsTheProgramWithItsMessage)
{
    const std::string hint =
        "指定したパスが正しいか、必須リソースのコピーを忘れていないか確認してください。\n";
    // The tool runs in the folder given by --resources and looks nowhere else.
    const auto looked = [](const std::string& file) {
        const std::string dir = missingFolder(file).string();
        return "Could not load " + dir + "/" + file + "; Resources/ was looked for in " + dir +
               " (working directory).\n";
    };
    // One picture and one sound, as their first lines differ while the hint and the folder line
    // have the same form.
    const Outcome picture = runWithout("Resources/Images/Game/bulletSlotCousor.png");
    EXPECT_EQ(picture.exitCode, 1);
    EXPECT_EQ(
        picture.stderrText,
        "テクスチャ「./Resources/Images/Game/bulletSlotCousor.png」の読み込みに失敗しました。\n" +
            hint + looked("Resources/Images/Game/bulletSlotCousor.png"));
    const Outcome sound = runWithout("Resources/Musics/gameoverBGM.mp3");
    EXPECT_EQ(sound.exitCode, 1);
    EXPECT_EQ(sound.stderrText,
              "サウンドデータ「./Resources/Musics/gameoverBGM.mp3」の読み込みに失敗しました。\n" +
                  hint + looked("Resources/Musics/gameoverBGM.mp3"));
}

}  // namespace
}  // namespace varkelo
