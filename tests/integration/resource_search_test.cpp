/*
 * Checks how the folder that holds Resources/ is picked and how a failed load reports that search.
 * resourceFolderCandidates builds an ordered list, chooseResourceFolder walks it with a predicate
 * from the caller, and the message functions turn such a list into text. The predicate stands in
 * for the disk, so the folders named here need not exist. loadFailureDetail is handed its list,
 * while loadFailureMessage relies on the one given earlier to rememberResourceSearch, so that call
 * has to come first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/LoadFailure.h"
#include "platform/ResourceSearch.h"

namespace varkelo {
namespace {

TEST(ResourceSearch, LooksInTheWorkingDirectoryThenBesideTheGameThenTheInstalledFolder)
{
    // The expected paths are normalised: the trailing slash goes, and "/opt/varkelo/bin/" with
    // "../share/varkelo" becomes "/opt/varkelo/share/varkelo", with no ".." left in it.
    EXPECT_EQ(resourceFolderCandidates("/home/pat/games", "/opt/varkelo/bin/", "../share/varkelo"),
              (std::vector<SearchedFolder>{
                  {"/home/pat/games", "working directory"},
                  {"/opt/varkelo/bin", "beside the executable"},
                  {"/opt/varkelo/share/varkelo", "installed data folder"},
              }));
    // An executable's folder that SDL cannot tell leaves the working directory.
    EXPECT_EQ(resourceFolderCandidates("/home/pat", "", "../share/varkelo"),
              (std::vector<SearchedFolder>{{"/home/pat", "working directory"}}));
}

struct ChoiceCase {
    std::set<std::string> holding;  // folders with Resources/ in them
    // Index into the candidate list, or -1 when no folder qualifies.
    int chosen;
};

TEST(ResourceSearch, TakesTheFirstFolderThatHoldsResources)
{
    const std::vector<SearchedFolder> candidates =
        resourceFolderCandidates("/work", "/usr/local/bin", "../share/varkelo");
    const std::string working = "/work";
    const std::string beside = "/usr/local/bin";
    const std::string installed = "/usr/local/share/varkelo";
    // Order decides, not the number of matches: with the first and third folders both holding
    // Resources/, index 0 wins.
    const ChoiceCase cases[] = {
        {{working, beside, installed}, 0},
        {{working, installed}, 0},
        {{working}, 0},
        {{beside, installed}, 1},
        {{beside}, 1},
        {{installed}, 2},
        {{}, -1},
    };
    for (const ChoiceCase& c : cases) {
        std::vector<std::string> asked;
        // Records each folder before answering, so the length of the list shows where the search
        // stopped: two entries for index 1, all three for -1.
        const int chosen = chooseResourceFolder(candidates, [&](const std::string& folder) {
            asked.push_back(folder);
            return c.holding.count(folder) > 0;
        });
        EXPECT_EQ(chosen, c.chosen) << c.holding.size() << " folders hold Resources/";
        // Nothing past the chosen folder is looked at.
        EXPECT_EQ(asked.size(), chosen < 0 ? candidates.size() : std::size_t(chosen) + 1);
    }
}

TEST(LoadFailureDetail, NamesTheFullPathAndEveryFolderLookedAt)
{
    // The leading "./" is dropped before the path is joined to the chosen folder.
    EXPECT_EQ(loadFailureDetail("./Resources/Images/Game/gameUI.png", "/home/pat/varkelo",
                                {{"/home/pat/varkelo", "working directory"}}),
              "Could not load /home/pat/varkelo/Resources/Images/Game/gameUI.png; Resources/ was "
              "looked for in /home/pat/varkelo (working directory).");
    // With three folders the list takes a comma after the first and "and" before the last.
    EXPECT_EQ(loadFailureDetail("./Resources/Sounds/Game/hit.mp3", "/opt/v/share/varkelo",
                                {{"/tmp", "working directory"},
                                 {"/opt/v/bin", "beside the executable"},
                                 {"/opt/v/share/varkelo", "installed data folder"}}),
              "Could not load /opt/v/share/varkelo/Resources/Sounds/Game/hit.mp3; Resources/ was "
              "looked for in /tmp (working directory), /opt/v/bin (beside the executable) and "
              "/opt/v/share/varkelo (installed data folder).");
    // A path of its own is named as it stands.
    EXPECT_EQ(loadFailureDetail("/data/x.png", "/home/pat", {{"/home/pat", "working directory"}}),
              "Could not load /data/x.png; Resources/ was looked for in /home/pat (working "
              "directory).");
}

TEST(LoadFailureDetail, FollowsTheMessageTextUnchanged)
{
    rememberResourceSearch({{"/srv/a", "working directory"}, {"/srv/b", "beside the executable"}});
    const LoadFailureMessage message =
        loadFailureMessage(AssetType::Picture, "/srv/b/Resources/Images/Title/title.png");
    // Empties the remembered search again, so that later tests in this process do not inherit
    // these folders.
    rememberResourceSearch({});
    EXPECT_EQ(message.caption, "Not found texture");
    EXPECT_EQ(message.text,
              "テクスチャ「/srv/b/Resources/Images/Title/title.png」の読み込みに失敗しました。\n"
              "指定したパスが正しいか、必須リソースのコピーを忘れていないか確認してください。\n"
              "Could not load /srv/b/Resources/Images/Title/title.png; Resources/ was looked for "
              "in /srv/a (working directory) and /srv/b (beside the executable).");
}

}  // namespace
}  // namespace varkelo
