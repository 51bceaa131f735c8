// The POSIX file seam against real entries: reading refuses what is not a regular file without waiting
// or reading, a new file never opens what exists, and a claimed name is never one that exists, also when
// several processes claim it at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "system/files.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class Files : public ::testing::Test {
 protected:
  std::string folder;

  void SetUp() override {
    char pattern[] = "/tmp/splinora-files-XXXXXX";
    folder = mkdtemp(pattern);
    // A read that waited for a writer would hang the test: the alarm ends it instead.
    alarm(120);
  }
  void TearDown() override {
    alarm(0);
    std::filesystem::remove_all(folder);
  }

  std::string at(const char* name) const { return folder + "/" + name; }

  // Entries of every kind a name can have, none of them a file this program may take over.
  void makeEntries() const {
    std::ofstream(at("file")) << "someone's";
    std::ofstream(at("unreadable")) << "kept";
    chmod(at("unreadable").c_str(), 0);
    ASSERT_EQ(symlink("nowhere", at("dangling").c_str()), 0);
    ASSERT_EQ(symlink("file", at("link-to-file").c_str()), 0);
    ASSERT_EQ(mkdir(at("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
  }
};

TEST_F(Files, ReadingTakesRegularFilesOnlyAndNeverWaits) {
  ASSERT_NO_FATAL_FAILURE(makeEntries());
  std::ofstream(at("long")) << std::string(100, 'x');
  struct Case {
    std::string path;
    FileError error;
    std::string bytes;
  };
  const Case cases[] = {
      {at("file"), FileError::None, "someone's"},
      {at("link-to-file"), FileError::None, "someone's"},
      {at("long"), FileError::None, std::string(11, 'x')},  // the limit and one byte more
      {at("missing"), FileError::Missing, ""},
      {at("dangling"), FileError::Missing, ""},
      {at("folder"), FileError::NotRegular, ""},
      {at("fifo"), FileError::NotRegular, ""},  // no writer: a blocking open would wait for ever
      {"/dev/zero", FileError::NotRegular, ""},
      {"/dev/null", FileError::NotRegular, ""},
      {at("file/below"), FileError::Missing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string bytes = "left over";
    EXPECT_EQ(readRegularFile(c.path.c_str(), 10, bytes), c.error);
    EXPECT_EQ(bytes, c.bytes);
  }
  // A FIFO with a writer waiting to be read gives up none of its bytes either.
  const int writer = open(at("fifo").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "abc", 3), 3);
  std::string bytes;
  EXPECT_EQ(readRegularFile(at("fifo").c_str(), 10, bytes), FileError::NotRegular);
  char back[4] = {};
  EXPECT_EQ(read(writer, back, sizeof back), 3);
  close(writer);
}

TEST_F(Files, ANewFileAndAClaimedNameNeverTakeAnEntryThatExists) {
  ASSERT_NO_FATAL_FAILURE(makeEntries());
  for (const char* name : {"file", "unreadable", "dangling", "folder", "fifo"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(entryExists(at(name).c_str()));
    EXPECT_EQ(writeNewFile(at(name).c_str(), "mine", 4), FileError::Exists);
    ASSERT_EQ(writeNewFile(at("temporary").c_str(), "mine", 4), FileError::None);
    EXPECT_EQ(claimFileName(at("temporary").c_str(), at(name).c_str()), FileError::Exists);
    EXPECT_EQ(readFile(at("temporary")), "mine");  // still there, to be taken elsewhere
    removeOwnFile(at("temporary").c_str());
  }
  // Each entry as it was: the link dangles still (nothing was made where it points), the files kept.
  EXPECT_FALSE(std::filesystem::exists(at("nowhere")));
  EXPECT_TRUE(std::filesystem::is_symlink(at("dangling")));
  EXPECT_EQ(readFile(at("file")), "someone's");
  chmod(at("unreadable").c_str(), 0644);
  EXPECT_EQ(readFile(at("unreadable")), "kept");
  EXPECT_TRUE(std::filesystem::is_empty(at("folder")));
  EXPECT_TRUE(std::filesystem::is_fifo(at("fifo")));

  // A free name: the file moves there whole and its temporary name is gone.
  const std::string big(300000, 'b');
  ASSERT_EQ(writeNewFile(at("temporary").c_str(), big.data(), big.size()), FileError::None);
  EXPECT_FALSE(entryExists(at("final").c_str()));
  EXPECT_EQ(claimFileName(at("temporary").c_str(), at("final").c_str()), FileError::None);
  EXPECT_EQ(readFile(at("final")), big);
  EXPECT_FALSE(entryExists(at("temporary").c_str()));

  EXPECT_EQ(writeNewFile(at("missing/new").c_str(), "x", 1), FileError::Missing);
  EXPECT_EQ(writeNewFile(at("file/new").c_str(), "x", 1), FileError::Missing);
}

TEST_F(Files, OfProcessesClaimingOneNameAtOnceExactlyOneGetsIt) {
  constexpr int claimers = 8, rounds = 20;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    const std::string final = at(("final-" + std::to_string(round)).c_str());
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int k = 0; k < claimers; ++k) {
      const std::string temporary = at(("temporary-" + std::to_string(round) + "-" + std::to_string(k)).c_str());
      ASSERT_EQ(writeNewFile(temporary.c_str(), temporary.data(), temporary.size()), FileError::None);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(start[1]);
        char go = 0;
        if (read(start[0], &go, 1) != 0) _exit(3);
        const FileError error = claimFileName(temporary.c_str(), final.c_str());
        _exit(error == FileError::None ? 0 : error == FileError::Exists ? 1 : 2);
      }
      children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    int winners = 0, winner = -1;
    for (int k = 0; k < claimers; ++k) {
      int status = 0;
      ASSERT_EQ(waitpid(children[k], &status, 0), children[k]);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_LE(WEXITSTATUS(status), 1);
      if (WEXITSTATUS(status) == 0) ++winners, winner = k;
    }
    ASSERT_EQ(winners, 1);
    // The name holds the winner's bytes; every loser's temporary is still whole.
    EXPECT_EQ(readFile(final), at(("temporary-" + std::to_string(round) + "-" + std::to_string(winner)).c_str()));
    for (int k = 0; k < claimers; ++k) {
      const std::string temporary = at(("temporary-" + std::to_string(round) + "-" + std::to_string(k)).c_str());
      EXPECT_EQ(entryExists(temporary.c_str()), k != winner);
    }
  }
}

TEST_F(Files, AFolderIsToldFromAFileAndFromNothing) {
  ASSERT_NO_FATAL_FAILURE(makeEntries());
  ASSERT_EQ(symlink("folder", at("link-to-folder").c_str()), 0);
  EXPECT_EQ(folderKind(at("folder").c_str()), FolderKind::Folder);
  EXPECT_EQ(folderKind(at("link-to-folder").c_str()), FolderKind::Folder);
  EXPECT_EQ(folderKind(at("file").c_str()), FolderKind::NotAFolder);
  EXPECT_EQ(folderKind(at("fifo").c_str()), FolderKind::NotAFolder);
  EXPECT_EQ(folderKind(at("missing").c_str()), FolderKind::Missing);
  EXPECT_EQ(folderKind(at("dangling").c_str()), FolderKind::Missing);
}

}  // namespace
