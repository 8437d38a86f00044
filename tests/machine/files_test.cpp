// The sequential text files in the host's folder: the bytes written, the
// fields read back, appending and replacing, a write that fails, the names
// and numbers a file may have, and the probe. Also the folder's own rules:
// the size limit, read-only files, links, a temporary file left by a crash.
#include "hosts/common/folder_files.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <latch>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zorvano {
namespace {

    namespace fs = std::filesystem;
    using namespace std::string_literals;
    using test::FileBytes;
    using test::PutFile;

    // One line of WriteTenPlaceholders as it stands in the file, 26 bytes with its line end. The
    // append test builds its expected text from it, so the two must stay alike.
    const std::string Placeholder = "XXX, 00/00/00, XXX, 0, 0\r\n";

    // The names are sorted because a directory iterator gives them in no fixed order. Hidden names
    // are listed too, so comparing the whole list also shows that no temporary file was left
    // behind.
    std::vector<std::string> Names(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    HeadlessHost::Options In(const fs::path& folder)
    {
        return { .folder = folder };
    }

    // Gives each test an empty folder of its own and a machine working on it. The order of the
    // members matters: scene takes the path of temp, so temp must be made first, and it is
    // destroyed last, after the machine has let go of its files.
    class FileServices : public ::testing::Test {
    protected:
        test::TempFolder temp;
        test::Scene scene { In(temp.Path()) };
        Machine& machine = scene.machine;

        [[nodiscard]] fs::path File(const std::string& name) const { return temp.Path() / name; }

        // Writes the ten lines through the machine itself, on file number 2, and closes it again.
        // An ASSERT that fails here leaves only this helper and marks the test as failed; the
        // calling test still runs on.
        void WriteTenPlaceholders(std::string_view name)
        {
            ASSERT_TRUE(machine.OpenFile(2, name, FileMode::Output));
            for (int line = 0; line < 10; ++line) {
                // The last argument of WriteItem says whether a line end follows the item. The
                // first four pieces therefore stay on one line, commas and blanks included, and
                // the closing 0 ends it.
                for (const char* item : { "XXX, ", "00/00/00, ", "XXX, ", "0, " })
                    ASSERT_TRUE(machine.WriteItem(2, item, false));
                ASSERT_TRUE(machine.WriteItem(2, "0", true));
            }
            ASSERT_TRUE(machine.CloseFile(2));
        }
    };

    TEST_F(FileServices, WriteNumberLineWritesBlankDigitBlankCrLf)
    {
        ASSERT_TRUE(machine.OpenFile(1, "ZORVNO.GM", FileMode::Output));
        ASSERT_TRUE(machine.WriteNumberLine(1, 5));
        ASSERT_TRUE(machine.CloseFile(1));
        EXPECT_EQ(FileBytes(File("ZORVNO.GM")), " 5 \r\n");
    }

    TEST_F(FileServices, ASavedGameReadsBackLineByLine)
    {
        // Two columns differ from the rest, so a line that is skipped or read twice shows up as a
        // mismatch at column 4 or 11 rather than passing among equal lines.
        std::vector<std::string> columns(23, "BBBBBBBBBBBBBB");
        columns[3] = "BBBBBWRWBBBBBB";
        columns[10] = "LLLLLBBBBLLLLL";
        ASSERT_TRUE(machine.OpenFile(1, "ZORVNO.GM", FileMode::Output));
        for (const std::string& column : columns)
            ASSERT_TRUE(machine.WriteItem(1, column, true));
        ASSERT_TRUE(machine.WriteNumberLine(1, 3));
        ASSERT_TRUE(machine.CloseFile(1));
        // 23 lines of 14 letters and a line end are 23 * 16 = 368 bytes, and the number line " 3
        // \r\n" adds 5.
        ASSERT_EQ(FileBytes(File("ZORVNO.GM")).size(), 373u);

        ASSERT_TRUE(machine.OpenFile(1, "ZORVNO.GM", FileMode::Input));
        for (std::size_t column = 0; column < columns.size(); ++column)
            EXPECT_EQ(machine.ReadField(1), columns[column]) << "column " << column + 1;
        // Checked before and after the number: the end must not be reported while the last line is
        // unread, and must be reported once it is read, although a blank and a line end follow the
        // digit.
        EXPECT_FALSE(machine.AtEndOfFile(1));
        EXPECT_EQ(machine.ReadNumberField(1), 3);
        EXPECT_TRUE(machine.AtEndOfFile(1));
        // A damaged file's missing lines read as nothing, never as garbage.
        EXPECT_EQ(machine.ReadField(1), std::nullopt);
        EXPECT_EQ(machine.ReadNumberField(1), std::nullopt);
        EXPECT_TRUE(machine.CloseFile(1));
    }

    TEST_F(FileServices, ReadFieldEndsAtTheCommaAndDropsTheBlankBeforeIt)
    {
        PutFile(File("ZORVANO.SCR"), "AB ,03-05-1990\r\n");
        ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Input));
        EXPECT_EQ(machine.ReadField(1), "AB");
        EXPECT_EQ(machine.ReadField(1), "03-05-1990");
        EXPECT_TRUE(machine.AtEndOfFile(1));
        EXPECT_TRUE(machine.CloseFile(1));
    }

    TEST_F(FileServices, AppendAddsTheRecordAfterTheTenthLine)
    {
        WriteTenPlaceholders("ZORVANO.SCR");
        ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Append));
        // The items are written just as given, with no separator added, so the commas are items of
        // their own. The blank in "AB " stays in the file; it is reading that drops it.
        for (const char* item : { "AB ", ",", "03-15-1990", ",", "GRID 2", ",", "57", "," })
            ASSERT_TRUE(machine.WriteItem(1, item, false));
        ASSERT_TRUE(machine.WriteItem(1, "41", true));
        ASSERT_TRUE(machine.CloseFile(1));

        std::string expected;
        for (int line = 0; line < 10; ++line)
            expected += Placeholder;
        EXPECT_EQ(FileBytes(File("ZORVANO.SCR")), expected + "AB ,03-15-1990,GRID 2,57,41\r\n");
    }

    TEST_F(FileServices, AppendCreatesAMissingFile)
    {
        // Unlike Input, Append takes a missing file as an empty one, so the first record can be
        // added without a file being made beforehand.
        ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Append));
        ASSERT_TRUE(machine.WriteItem(1, "AB", true));
        ASSERT_TRUE(machine.CloseFile(1));
        EXPECT_EQ(FileBytes(File("ZORVANO.SCR")), "AB\r\n");
    }

    TEST_F(FileServices, WritingReplacesTheWholeContentAtTheClose)
    {
        WriteTenPlaceholders("ZORVANO.SCR");
        const std::string before = FileBytes(File("ZORVANO.SCR"));
        ASSERT_TRUE(machine.OpenFile(2, "ZORVANO.SCR", FileMode::Output));
        // The new content is far shorter than the old, 28 bytes against 10 * 26 = 260, so any tail
        // of the old lines left behind would show in the comparison after the close.
        ASSERT_TRUE(machine.WriteItem(2, "AB,03-15-1990,GRID 2,57,41", true));
        EXPECT_EQ(FileBytes(File("ZORVANO.SCR")), before) << "the old file stays until the close";
        ASSERT_TRUE(machine.CloseFile(2));
        EXPECT_EQ(FileBytes(File("ZORVANO.SCR")), "AB,03-15-1990,GRID 2,57,41\r\n");
        EXPECT_EQ(Names(temp.Path()), std::vector<std::string> { "ZORVANO.SCR" });
    }

    TEST_F(FileServices, AQuitWhileWritingLeavesTheOldFile)
    {
        PutFile(File("ZORVNO.GM"), "old\r\n");
        {
            // A second scene on the same folder, in a block of its own: leaving the block destroys
            // it with file number 1 still open. What was written must then be dropped, since only
            // a close puts it in place.
            test::Scene quitting(In(temp.Path()));
            ASSERT_TRUE(quitting.machine.OpenFile(1, "ZORVNO.GM", FileMode::Output));
            ASSERT_TRUE(quitting.machine.WriteItem(1, "half a game", true));
        }
        EXPECT_EQ(FileBytes(File("ZORVNO.GM")), "old\r\n");
        EXPECT_EQ(Names(temp.Path()), std::vector<std::string> { "ZORVNO.GM" });
    }

    TEST_F(FileServices, AWriteThatFailsSaysSoAndLeavesTheOldFile)
    {
        // The folder is moved away while the file is open, so the write
        // cannot land; the old file, moved with it, must come through whole.
        const fs::path folder = temp.Path() / "game";
        const fs::path movedTo = temp.Path() / "moved";
        fs::create_directory(folder);
        PutFile(folder / "ZORVNO.GM", "old\r\n");
        // The fixture's machine works on temp itself, so this test needs a scene of its own on the
        // subfolder, which can be moved away without moving temp.
        test::Scene game(In(folder));
        ASSERT_TRUE(game.machine.OpenFile(1, "ZORVNO.GM", FileMode::Output));
        ASSERT_TRUE(game.machine.WriteItem(1, "new", true));
        fs::rename(folder, movedTo);
        // The open and the write both succeeded, so the result of the close is the one place where
        // the caller learns that nothing was saved.
        EXPECT_FALSE(game.machine.CloseFile(1));
        EXPECT_EQ(FileBytes(movedTo / "ZORVNO.GM"), "old\r\n");

        // The number is free again and the old file still reads.
        fs::rename(movedTo, folder);
        ASSERT_TRUE(game.machine.OpenFile(1, "ZORVNO.GM", FileMode::Input));
        EXPECT_EQ(game.machine.ReadField(1), "old");
        EXPECT_TRUE(game.machine.CloseFile(1));
        // The failed close must not have left a temporary file either, neither in the folder nor
        // carried along by the move.
        EXPECT_EQ(Names(folder), std::vector<std::string> { "ZORVNO.GM" });
    }

    // The program at path, run with args; its exit code, or -1 when it did
    // not exit by itself.
    int RunProgram(const std::vector<std::string>& command)
    {
        // The pointers lead into the strings of command, which outlive the call. execv takes
        // pointers to non-const char but does not change the text, hence the const_cast.
        std::vector<char*> argv;
        for (const std::string& arg : command)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // execv returns only when it fails. The child then leaves by _exit, which skips the exit
        // handlers and the flushing of buffers copied from the test process. A helper that could
        // not be started thus gives 127, which fails the callers' check for 0.
        const pid_t child = ::fork();
        if (child == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        // The failed fork is tested first, because waitpid with -1 would wait for whichever child
        // there is. A child ended by a signal has no exit code and also gives -1.
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // The command that runs the helper program at helper on folder: from a
    // copy in the test's folder, and as nobody when the tests run as root,
    // who may read and write any folder (folder is then given to nobody).
    // Nothing when root cannot become nobody here.
    std::optional<std::vector<std::string>> Unprivileged(
        const test::TempFolder& temp, const char* helper, const fs::path& folder)
    {
        const fs::path copy = temp.Path() / "helper";
        fs::copy_file(helper, copy);
        // Others get the right to pass through the test's folder but not to list it. That is
        // enough for the user nobody to reach the copy and the folder by their full paths.
        fs::permissions(temp.Path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        std::vector<std::string> command { copy.string(), folder.string() };
        // An ordinary user is already held to the folder's permissions, so the command is just the
        // copy with the folder as its argument.
        if (::geteuid() != 0)
            return command;
        const char* setpriv = "/usr/bin/setpriv";
        const passwd* nobody = ::getpwnam("nobody");
        const group* nogroup = ::getgrnam("nogroup");
        // The order of the tests matters: both lookups are checked for null before chown uses
        // their ids, and the folder changes hands only when everything else is there.
        if (::access(setpriv, X_OK) != 0 || nobody == nullptr || nogroup == nullptr
            || ::chown(folder.c_str(), nobody->pw_uid, nogroup->gr_gid) != 0)
            return std::nullopt;
        // setpriv goes in front and starts the rest of the command as nobody. Its full path is
        // needed because execv does not search PATH, and clearing the groups keeps root's
        // additional groups from still granting access.
        command.insert(command.begin(), { setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups" });
        return command;
    }

    TEST_F(FileServices, AWriteToAReadOnlyFolderSaysSoAndLeavesTheOldFile)
    {
        const fs::path folder = File("game");
        fs::create_directory(folder);
        const std::optional<std::vector<std::string>> command
            = Unprivileged(temp, ZORVANO_READ_ONLY_FOLDER_WRITER, folder);
        if (!command)
            GTEST_SKIP() << "running as root without setpriv, or without the user nobody: a read-only folder "
                            "cannot be shown to refuse a write";
        // The folder is handed over empty; the helper puts the old file there and tries the write.
        // It runs as its own process because the test's process may be root, whom a read-only
        // folder does not stop.
        const int exitCode = RunProgram(*command);
        // 77 is the helper's way to say that the permissions do not bind this user, so the test
        // would prove nothing. Other codes, 127 and -1 among them, go on to the check for 0 and
        // fail there.
        if (exitCode == 77)
            GTEST_SKIP() << "this user may write into a read-only folder";
        EXPECT_EQ(exitCode, 0) << "0 when the close was refused";
        EXPECT_EQ(FileBytes(folder / "ZORVANO.SCR"), "old\r\n");
        EXPECT_EQ(Names(folder), std::vector<std::string> { "ZORVANO.SCR" });
    }

    TEST_F(FileServices, AGameSavedIntoAFolderThatCannotBeListedIsFoundAgain)
    {
        // The folder's mode is 0333, so the listing cannot be read: the
        // saved game is looked up by its name.
        const fs::path folder = File("game");
        fs::create_directory(folder);
        const std::optional<std::vector<std::string>> command
            = Unprivileged(temp, ZORVANO_UNLISTED_FOLDER_SAVER, folder);
        if (!command)
            GTEST_SKIP() << "running as root without setpriv, or without the user nobody: a folder cannot be kept "
                            "from being listed";
        const int exitCode = RunProgram(*command);
        if (exitCode == 77)
            GTEST_SKIP() << "this user may list a folder without the permission to read it";
        EXPECT_EQ(exitCode, 0) << "0 when the saved game was found and read back";
        // Opening a file by its full path needs only the right to search the folder, not to list
        // it, so this read does not depend on the listing.
        EXPECT_EQ(FileBytes(folder / "ZORVNO.GM"), "WRBL\r\n");
    }

    TEST_F(FileServices, FilesOverTheLimitAreRefused)
    {
        // The limit is the caller's, and never more than MaxFileBytes.
        struct Case {
            // The size of the file on disk, the limit passed to OpenFile, and whether the open
            // should succeed. A file of just the limit still opens, even an empty one with limit
            // 0. The third case shows that asking for MaxFileBytes + 100 does not let in a file
            // one byte over MaxFileBytes.
            std::size_t bytes;
            std::size_t limit;
            bool opens;
        };
        for (const Case c : { Case { MaxFileBytes, MaxFileBytes, true }, Case { MaxFileBytes + 1, MaxFileBytes, false },
                 Case { MaxFileBytes + 1, MaxFileBytes + 100, false }, Case { 4096, 4096, true },
                 Case { 4097, 4096, false }, Case { 0, 0, true } }) {
            PutFile(File("ZORVNO.GM"), std::string(c.bytes, 'B'));
            // Append is tried as well as Input because the bytes already in the file count against
            // the limit there too.
            for (const FileMode mode : { FileMode::Input, FileMode::Append }) {
                // File number 1 serves every round, so an open that is refused must leave the
                // number free, or a later case that should open would fail.
                const bool opened = machine.OpenFile(1, "ZORVNO.GM", mode, c.limit);
                EXPECT_EQ(opened, c.opens)
                    << c.bytes << " bytes, limit " << c.limit << ", mode " << static_cast<int>(mode);
                if (opened) {
                    EXPECT_TRUE(machine.CloseFile(1));
                }
            }
            EXPECT_EQ(fs::file_size(File("ZORVNO.GM")), c.bytes) << "appending to it wrote nothing";
        }
    }

    TEST_F(FileServices, AReadOnlyFileIsNeitherReplacedNorAppendedTo)
    {
        PutFile(File("ZORVANO.SCR"), "old\r\n");
        // Only the file is read-only; the folder stays writable. Renaming a new file over the old
        // one asks for rights on the folder alone, so the refusal has to come from looking at the
        // file's own permissions.
        fs::permissions(File("ZORVANO.SCR"), fs::perms::owner_read | fs::perms::group_read);
        EXPECT_FALSE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output));
        EXPECT_FALSE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Append));
        ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Input)) << "it still reads";
        EXPECT_EQ(machine.ReadField(1), "old");
        EXPECT_TRUE(machine.CloseFile(1));

        // Made read-only while it is open: the close refuses to replace it.
        fs::permissions(File("ZORVANO.SCR"), fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output));
        ASSERT_TRUE(machine.WriteItem(1, "new", true));
        // The open above found the file writable, so a check made only at the open would miss this
        // change. The close has to look again before it replaces anything.
        fs::permissions(File("ZORVANO.SCR"), fs::perms::owner_read);
        EXPECT_FALSE(machine.CloseFile(1));
        EXPECT_EQ(FileBytes(File("ZORVANO.SCR")), "old\r\n");
        // A refused close must not touch the permissions either: the file is still read-only, with
        // its old content.
        EXPECT_EQ(fs::status(File("ZORVANO.SCR")).permissions(), fs::perms::owner_read);
        EXPECT_EQ(Names(temp.Path()), std::vector<std::string> { "ZORVANO.SCR" });
    }

    TEST_F(FileServices, AReplacedFileKeepsItsPermissions)
    {
        // The new file is made beside the old one, with the mode the umask
        // gives; the old one's permissions must come over to it. No one
        // umask gives all of these modes.
        for (const unsigned mode : { 0600U, 0640U, 0664U }) {
            PutFile(File("ZORVANO.SCR"), "old\r\n");
            fs::permissions(File("ZORVANO.SCR"), static_cast<fs::perms>(mode));
            ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output));
            ASSERT_TRUE(machine.WriteItem(1, "new", true));
            ASSERT_TRUE(machine.CloseFile(1));
            EXPECT_EQ(FileBytes(File("ZORVANO.SCR")), "new\r\n");
            const auto kept = static_cast<unsigned>(fs::status(File("ZORVANO.SCR")).permissions());
            EXPECT_EQ(kept, mode) << std::oct << "mode " << mode << " became " << kept;
        }
    }

    TEST_F(FileServices, WritingThroughALinkReplacesTheFileItPointsTo)
    {
        const fs::path folder = File("game");
        const fs::path kept = File("kept");
        fs::create_directories(folder);
        fs::create_directories(kept);
        PutFile(kept / "ZORVANO.SCR", "old\r\n");
        // A relative target counts from the folder the link lies in, not from the current
        // directory, so this leads from game to its neighbour kept. The second link has an
        // absolute target that does not exist yet.
        fs::create_symlink("../kept/ZORVANO.SCR", folder / "ZORVANO.SCR");
        // A link to a file not there yet makes it where the link points.
        fs::create_symlink(kept / "ZORVNO.GM", folder / "ZORVNO.GM");
        test::Scene game(In(folder));
        for (const char* name : { "ZORVANO.SCR", "ZORVNO.GM" }) {
            ASSERT_TRUE(game.machine.OpenFile(1, name, FileMode::Output)) << name;
            ASSERT_TRUE(game.machine.WriteItem(1, "new", true)) << name;
            ASSERT_TRUE(game.machine.CloseFile(1)) << name;
            // is_symlink looks at the link itself. Renaming the new file over the link's own name
            // would turn the link into a plain file and leave the one in kept untouched.
            EXPECT_TRUE(fs::is_symlink(folder / name)) << name << ": the link is kept";
            EXPECT_EQ(FileBytes(kept / name), "new\r\n") << name;
        }
        // Both folders are listed, because a temporary file could be left beside the link as well
        // as beside its target.
        EXPECT_EQ(Names(folder), (std::vector<std::string> { "ZORVANO.SCR", "ZORVNO.GM" }));
        EXPECT_EQ(Names(kept), (std::vector<std::string> { "ZORVANO.SCR", "ZORVNO.GM" }));
    }

    TEST_F(FileServices, ATemporaryFileLeftByACrashGoesAtTheNextWrite)
    {
        PutFile(File("ZORVANO.SCR"), "old\r\n");
        // The temporary name is the file's own name with a dot before it and .tmp after it. Nobody
        // holds a lock on this one, which tells it from the file of a writer still at work.
        PutFile(File(".ZORVANO.SCR.tmp"), "half a tab");
        ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output));
        ASSERT_TRUE(machine.WriteItem(1, "new", true));
        ASSERT_TRUE(machine.CloseFile(1));
        EXPECT_EQ(FileBytes(File("ZORVANO.SCR")), "new\r\n");
        EXPECT_EQ(Names(temp.Path()), std::vector<std::string> { "ZORVANO.SCR" });
    }

    TEST_F(FileServices, ATemporaryFileAWriterHoldsIsLeftAlone)
    {
        // Another writer of the same name at work: its temporary file is
        // locked, and this write gives way rather than take it.
        PutFile(File("ZORVANO.SCR"), "old\r\n");
        PutFile(File(".ZORVANO.SCR.tmp"), "another writer's");
        // An flock lock belongs to the opening, not to the process. The machine opens the file
        // anew, so it meets this lock even though both sides run in one process.
        const int held = ::open(File(".ZORVANO.SCR.tmp").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output));
        ASSERT_TRUE(machine.WriteItem(1, "new", true));
        // Only the close is refused; the open and the write before it succeed while the other
        // writer still holds its file.
        EXPECT_FALSE(machine.CloseFile(1));
        EXPECT_EQ(FileBytes(File("ZORVANO.SCR")), "old\r\n");
        // The content must be whole as well: emptying the temporary file before getting the lock
        // would spoil the other writer's work even if the close then gave way.
        EXPECT_EQ(FileBytes(File(".ZORVANO.SCR.tmp")), "another writer's");
        ::close(held);
    }

    TEST(FolderFiles, TwoGamesSavingIntoOneFolderAtOnceBothSave)
    {
        // Two games in one folder, each saving its own board again and again
        // as fast as it can: a save that finds the other one's temporary
        // file held waits for it rather than give up.
        test::TempFolder temp;
        constexpr int SavesEach = 200;
        const std::string boards[]
            = { std::string("WWWWWWWWWWWWWW\r\n") + " 1 \r\n", std::string("RRRRRRRRRRRRRR\r\n") + " 2 \r\n" };
        // Both threads wait here until the other is ready, so that their saves overlap instead of
        // one game finishing while the other is still being set up.
        std::latch start(2);
        std::array<int, 2> failures {};
        std::vector<std::thread> games;
        for (int player = 0; player < 2; ++player) {
            // player is captured by value because the loop changes it while the thread runs. The
            // rest is captured by reference and stays alive until both threads are joined below.
            games.emplace_back([&, player] {
                // Each thread has a host and a machine of its own, as two separate games would.
                // They share nothing but the folder, so what keeps them apart has to work through
                // the files.
                HeadlessHost host(HeadlessHost::Options { .folder = temp.Path() });
                Machine machine(host);
                start.arrive_and_wait();
                for (int save = 0; save < SavesEach; ++save) {
                    // The board already carries its line ends, so WriteItem adds none. A save
                    // counts only when the close succeeds as well, since that is where the file is
                    // put in place.
                    const bool saved = machine.OpenFile(1, "ZORVNO.GM", FileMode::Output)
                        && machine.WriteItem(1, boards[player], false) && machine.CloseFile(1);
                    // Each thread writes only its own element, so the counts need no lock. They
                    // are compared after the joins.
                    failures[static_cast<std::size_t>(player)] += saved ? 0 : 1;
                }
            });
        }
        for (std::thread& game : games)
            game.join();
        EXPECT_EQ(failures, (std::array<int, 2> { 0, 0 })) << "saves refused of " << SavesEach << " each";
        const std::string last = FileBytes(temp.Path() / "ZORVNO.GM");
        // Which game saves last is open, so either board will do. Their letters and numbers
        // differ, so a mixture of the two would equal neither.
        EXPECT_TRUE(last == boards[0] || last == boards[1]) << "the file is one whole board: " << last;
        EXPECT_EQ(Names(temp.Path()), std::vector<std::string> { "ZORVNO.GM" });
    }

    TEST_F(FileServices, OnlyFileNumbersOneAndTwoAndOneFileEach)
    {
        // The numbers just below and just above the valid 1 and 2, and a negative one. Each must
        // be refused by the write and the close too, not just by the open.
        for (const int number : { 0, 3, -1 }) {
            EXPECT_FALSE(machine.OpenFile(number, "ZORVNO.GM", FileMode::Output)) << "file number " << number;
            EXPECT_FALSE(machine.WriteItem(number, "A", true)) << "file number " << number;
            EXPECT_FALSE(machine.CloseFile(number)) << "file number " << number;
        }
        ASSERT_TRUE(machine.OpenFile(1, "ZORVNO.GM", FileMode::Output));
        // The refusal must also leave the file already open on number 1 alone: its close below
        // still succeeds.
        EXPECT_FALSE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output)) << "number 1 is busy";
        ASSERT_TRUE(machine.OpenFile(2, "ZORVANO.SCR", FileMode::Output));
        EXPECT_TRUE(machine.CloseFile(1));
        EXPECT_TRUE(machine.CloseFile(2));
        EXPECT_FALSE(machine.CloseFile(2)) << "closed twice";
        EXPECT_TRUE(machine.OpenFile(1, "ZORVNO.GM", FileMode::Input)) << "free again after the close";
        EXPECT_TRUE(machine.CloseFile(1));
    }

    TEST_F(FileServices, ReadsAndWritesNeedTheirOwnMode)
    {
        PutFile(File("ZORVNO.GM"), "AB\r\n");
        ASSERT_TRUE(machine.OpenFile(1, "ZORVNO.GM", FileMode::Input));
        EXPECT_FALSE(machine.WriteItem(1, "CD", true));
        EXPECT_FALSE(machine.WriteNumberLine(1, 5));
        // Number 2 is open for writing while number 1 is open for reading, so each kind of call
        // can be tried on the wrong file without closing the other.
        ASSERT_TRUE(machine.OpenFile(2, "ZORVANO.SCR", FileMode::Output));
        EXPECT_EQ(machine.ReadField(2), std::nullopt);
        EXPECT_EQ(machine.ReadNumberField(2), std::nullopt);
        EXPECT_TRUE(machine.AtEndOfFile(2)) << "a file not open for reading has nothing to read";
        EXPECT_TRUE(machine.CloseFile(1));
        EXPECT_TRUE(machine.CloseFile(2));
        // The refused writes must not have reached the file, neither at once nor through the
        // close.
        EXPECT_EQ(FileBytes(File("ZORVNO.GM")), "AB\r\n");
        EXPECT_EQ(machine.ReadField(1), std::nullopt) << "closed";
        EXPECT_TRUE(machine.AtEndOfFile(1)) << "closed";
    }

    TEST_F(FileServices, MissingFilesDoNotOpenForReading)
    {
        EXPECT_FALSE(machine.OpenFile(1, "ZORVNO.GM", FileMode::Input));
        // A folder under the wanted name does exist, so finding the name is not enough; the open
        // has to see what kind of entry it is.
        fs::create_directory(File("ZORVANO.SCR"));
        EXPECT_FALSE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Input)) << "a folder is not a file";
        EXPECT_FALSE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Append)) << "a folder is not a file";
        EXPECT_TRUE(machine.OpenFile(1, "ZORVNO.GM", FileMode::Output)) << "the number is still free";
        EXPECT_TRUE(machine.CloseFile(1));
    }

    TEST(FileNames, NamesThatReachOutsideTheFolderAreRefused)
    {
        // The game's folder lies inside another that holds files of the same
        // names; none of these may reach them.
        test::TempFolder temp;
        const fs::path folder = temp.Path() / "game";
        fs::create_directories(folder / "sub");
        PutFile(temp.Path() / "ZORVNO.GM", "outside\r\n");
        PutFile(folder / "sub" / "ZORVNO.GM", "below\r\n");
        test::Scene scene(In(folder));
        // Joining a path with "/ZORVNO.GM" would replace the folder altogether. The backslash
        // separates folders on the PC but is an ordinary character on POSIX systems, where an
        // unchecked write would make a file of that odd name. The s suffix keeps the text after
        // the NUL in the last name.
        for (const std::string& name : { ""s, "."s, ".."s, "../ZORVNO.GM"s, "sub/ZORVNO.GM"s, "sub\\ZORVNO.GM"s,
                 "/ZORVNO.GM"s, "ZORVNO.GM\0.txt"s }) {
            EXPECT_FALSE(scene.machine.FileExists(name)) << "name " << name;
            EXPECT_FALSE(scene.machine.OpenFile(1, name, FileMode::Input)) << "name " << name;
            // Output is the telling case, because it would make a missing file: here a name that
            // got through would leave something behind for the checks below to find.
            EXPECT_FALSE(scene.machine.OpenFile(1, name, FileMode::Output)) << "name " << name;
            EXPECT_FALSE(scene.machine.OpenFile(1, name, FileMode::Append)) << "name " << name;
        }
        EXPECT_EQ(FileBytes(temp.Path() / "ZORVNO.GM"), "outside\r\n");
        EXPECT_EQ(FileBytes(folder / "sub" / "ZORVNO.GM"), "below\r\n");
        // No new entry may have appeared, not even ZORVNO.GM from the name cut at its NUL.
        EXPECT_EQ(Names(folder), std::vector<std::string> { "sub" });
    }

    TEST_F(FileServices, NamesIgnoreCaseAsOnThePc)
    {
        // Stored in small letters and asked for in capitals, so on a file system that minds case
        // the match has to come from comparing the folder's names.
        PutFile(File("zorvano.scr"), "AB,03-15-1990\r\n");
        EXPECT_TRUE(machine.FileExists("ZORVANO.SCR"));
        ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Input));
        EXPECT_EQ(machine.ReadField(1), "AB");
        EXPECT_TRUE(machine.CloseFile(1));

        ASSERT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output));
        ASSERT_TRUE(machine.WriteItem(1, "CD", true));
        ASSERT_TRUE(machine.CloseFile(1));
        EXPECT_EQ(Names(temp.Path()), std::vector<std::string> { "zorvano.scr" }) << "the existing file is written";
        EXPECT_EQ(FileBytes(File("zorvano.scr")), "CD\r\n");

        ASSERT_TRUE(machine.OpenFile(1, "ZORVNO.GM", FileMode::Output));
        // Nothing was written between the open and the close; an empty file is still made.
        ASSERT_TRUE(machine.CloseFile(1));
        EXPECT_TRUE(fs::exists(File("ZORVNO.GM"))) << "a new file takes the name as given";
    }

    TEST_F(FileServices, FileExistsFindsOnlyFilesThatOpenForReading)
    {
        EXPECT_FALSE(machine.FileExists("NOMOUSE"));
        // An empty file counts: what matters is that it is there and can be read, not that it
        // holds anything.
        PutFile(File("NOMOUSE"), "");
        EXPECT_TRUE(machine.FileExists("NOMOUSE"));
        // The probe cuts the name at the NUL and finds NOMOUSE. Opening is stricter, as the test
        // of refused names shows for a name with a NUL inside.
        EXPECT_TRUE(machine.FileExists("NOMOUSE\0ignored"s)) << "the name ends at its NUL";
        EXPECT_FALSE(machine.FileExists(""));
        fs::create_directory(File("ZORVNO.GM"));
        EXPECT_FALSE(machine.FileExists("ZORVNO.GM")) << "a folder is not a file";
    }

    TEST(FolderFiles, WhatIsNotAFileReadsAsAFailureAndNeverBlocksOrThrows)
    {
        test::TempFolder temp;
        const fs::path folder = temp.Path();
        fs::create_directory(folder / "FOLDER");
        // Opening a pipe for reading normally waits until someone opens it for writing. Nobody
        // does here, so code that opened it that way would hang this test.
        ASSERT_EQ(::mkfifo((folder / "PIPE").c_str(), 0600), 0);
        // A link that points to itself cannot be followed to any file; the system reports an
        // error, which must come back as a failure and not as an exception.
        fs::create_symlink("LOOP", folder / "LOOP");
        PutFile(folder / "FILE", "AB\r\n");
        const FolderFiles files(folder);
        struct Case {
            const char* name;
            // Empty when the read should succeed.
            std::optional<ReadFailure> failure;
            // Whether an entry of this name exists, whatever its kind. It is kept apart from
            // replaceable, since a missing name is not taken but may be written, while a folder is
            // taken and may not.
            bool taken;
            bool readable;
            bool replaceable;
        };
        for (const Case c : { Case { "MISSING", ReadFailure::Missing, false, false, true },
                 Case { "FOLDER", ReadFailure::Unreadable, true, false, false },
                 Case { "PIPE", ReadFailure::Unreadable, true, false, false },
                 Case { "LOOP", ReadFailure::Unreadable, true, false, false },
                 Case { "FILE", std::nullopt, true, true, true },
                 Case { "FILE", ReadFailure::TooLarge, true, true, true } }) {
            // FILE holds 4 bytes, so a limit of 3 makes its second read fail as TooLarge. The
            // probe takes no limit, which is why that case still expects the file to be readable.
            const std::size_t limit = c.failure == ReadFailure::TooLarge ? 3 : MaxFileBytes;
            const FileRead read = files.Read(c.name, limit);
            EXPECT_EQ(read.failure, c.failure) << c.name;
            // A failed read hands over no part of the contents, even when the file is only one
            // byte too long.
            EXPECT_EQ(read.contents, c.failure ? "" : "AB\r\n") << c.name;
            const FileProbe probe = files.Probe(c.name);
            EXPECT_EQ(probe.taken, c.taken) << c.name;
            EXPECT_EQ(probe.readable, c.readable) << c.name;
            EXPECT_EQ(probe.replaceable, c.replaceable) << c.name;
        }
        // A refused Replace must also leave the entry as it was; a rename over the pipe would have
        // succeeded and put a plain file in its place.
        for (const char* name : { "FOLDER", "PIPE", "LOOP" })
            EXPECT_FALSE(files.Replace(name, "new")) << name;
        EXPECT_TRUE(fs::is_fifo(folder / "PIPE"));
        EXPECT_TRUE(fs::is_directory(folder / "FOLDER"));
        EXPECT_EQ((std::vector<std::string> { ".", "FILE", "FOLDER", "LOOP", "PIPE" }), [&] {
            std::vector<std::string> names = files.Names();
            // One "." is added by hand and expected once. Had the listing given its own, there
            // would be two and the comparison would fail. It sorts before the letters, so it
            // stands first.
            names.push_back(".");
            std::sort(names.begin(), names.end());
            return names;
        }()) << "the listing leaves out . and ..";
    }

    TEST_F(FileServices, NameTakenSeesFoldersAndFilesOfAnyCase)
    {
        EXPECT_FALSE(machine.NameTaken("ZORVNO.GM"));
        fs::create_directory(File("ZORVNO.GM"));
        EXPECT_TRUE(machine.NameTaken("ZORVNO.GM")) << "a folder takes the name";
        PutFile(File("zorvano.scr"), "");
        EXPECT_TRUE(machine.NameTaken("ZORVANO.SCR"));
        // A name with a path in it is answered with false, in keeping with the opens, which refuse
        // such names.
        EXPECT_FALSE(machine.NameTaken("../ZORVNO.GM"));
    }

    TEST_F(FileServices, FileExistsProbesTheFirst79Characters)
    {
        std::string name;
        // The letters run from A to Z over and over, so the name has 100 characters. Cut to 79 it
        // ends in an A, since 78 % 26 is 0, and names a different file.
        for (int index = 0; index < 100; ++index)
            name += static_cast<char>('A' + index % 26);
        PutFile(File(name), "the whole name\r\n");
        // The file with all 100 characters is there, but the probe looks for the shortened name,
        // which does not exist until the next step makes it.
        EXPECT_FALSE(machine.FileExists(name)) << "only the first 79 characters count";
        PutFile(File(name.substr(0, 79)), "its first 79 characters\r\n");
        EXPECT_TRUE(machine.FileExists(name));
    }

} // namespace
} // namespace zorvano
