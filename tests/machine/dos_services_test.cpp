/*
 * Runs DosServices against real folders in a temporary tree, where the first host folder given is
 * drive A: and the listed volumes follow as B: and on. The fixture makes the folders, a test adds
 * its files and builds the services over them, and the answers are then compared with what the
 * host holds. Paths go in and names come out in Shift-JIS, so they are turned into UTF-8 to be
 * compared with literals or printed. Failed calls leave their reason in last_error, and a drive
 * whose folder has gone also sets a critical error, which the tests clear between steps.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/dos_services.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

std::string s(std::string_view utf8) {
  return sj(utf8);
}

// A small host: a root with the start-up folder home/reader/books in it, and one volume.
class DosTreeTest : public ::testing::Test {
 protected:
  // The folders must exist before make() runs, since the start-up folder decides the current drive
  // and directory.
  void SetUp() override {
    fs::create_directories(books);
    fs::create_directories(volume);
  }
  // Each call gives a fresh object over the same host folders, so a second one can stand for a
  // later run of the program.
  DosServices make() { return DosServices(root.string(), {volume.string()}, books.string()); }

  std::vector<DosDirEntry> list(DosServices& dos, std::string_view pattern, uint8_t mask) {
    std::vector<DosDirEntry> entries;
    // A search that fails is not reported here: next() gives nothing at once, the list stays
    // empty, and the reason is left in last_error for the test to read.
    DosFind find = dos.find_first(pattern, mask);
    for (DosDirEntry e; find.next(e);) entries.push_back(e);
    return entries;
  }
  // The names returned are UTF-8, fit for comparing and printing. A name that is to go back in as
  // a DOS path should come from list(), which keeps the Shift-JIS bytes.
  std::vector<std::string> names(DosServices& dos, std::string_view pattern, uint8_t mask) {
    std::vector<std::string> out;
    for (const DosDirEntry& e : list(dos, pattern, mask)) out.push_back(sjis_to_utf8(e.name));
    return out;
  }

  // Must stay the first member: the paths below are built from it in order of declaration, and it
  // is destroyed after them.
  TempDir tmp;
  fs::path root = tmp / "root";
  fs::path books = root / "home" / "reader" / "books";
  fs::path volume = tmp / "usb";
};

TEST_F(DosTreeTest, TheStartUpFolderIsTheCurrentDirectoryInDosForm) {
  DosServices dos = make();
  EXPECT_EQ(dos.drive_count(), 2);
  EXPECT_EQ(dos.current_drive(), 1);
  EXPECT_EQ(dos.current_directory(), "HOME\\READER\\BOOKS");
  EXPECT_EQ(dos.current_path(), "A:\\HOME\\READER\\BOOKS\\");

  fs::create_directories(volume / "Novels");
  // The start-up folder is given as a host path, and the drive is the one whose folder contains
  // it: usb is the second folder, so the answer is drive 2, B:.
  DosServices on_volume(root.string(), {volume.string()}, (volume / "Novels").string());
  EXPECT_EQ(on_volume.current_drive(), 2);
  EXPECT_EQ(on_volume.current_path(), "B:\\NOVELS\\");

  DosServices at_root(root.string(), {}, root.string());
  EXPECT_EQ(at_root.current_path(), "A:\\");
  // The directory form has neither drive nor outer backslashes, so at the root nothing is left of
  // it, while the path form keeps "A:\".
  EXPECT_EQ(at_root.current_directory(), "");

  // A folder whose name is no 8.3 name shows under its alias, which leads back to it.
  fs::create_directories(books / "my long folder");
  DosServices deeper(root.string(), {}, (books / "my long folder").string());
  // Cutting off the known parent folders leaves only the alias of the last one, which has no
  // extension and fills all eight places.
  std::string alias =
      deeper.current_directory().substr(std::string("HOME\\READER\\BOOKS\\").size());
  EXPECT_TRUE(alias.starts_with("MY") && alias.size() == 8) << alias;
  // The "." after the final backslash names the directory itself, so the alias is resolved on the
  // way to it.
  EXPECT_EQ(deeper.host_path(deeper.current_path() + "."), (books / "my long folder").string());

  // A start-up folder that lies under no drive falls back to the root of A:.
  EXPECT_EQ(DosServices(root.string(), {}, (tmp / "elsewhere").string()).current_path(), "A:\\");
}

TEST_F(DosTreeTest, PathsResolveCaseInsensitivelyWithDotsDrivesAndAliases) {
  write_file(books / "x.txt", "x");
  fs::create_directories(books / "表紙");  // 表 is 95 5C: its second byte is a backslash
  write_file(books / "表紙" / "本.txt", "b");
  fs::create_directories(books / "a long folder name");
  write_file(books / "a long folder name" / "in.txt", "i");
  write_file(volume / "vol.txt", "v");
  DosServices dos = make();
  // Entry 2 is the long folder: "." and ".." come first, and in host order "a long folder name"
  // stands before "x.txt" and "表紙".
  std::string alias = names(dos, "*.*", DOS_ATTR_DIRECTORY).at(2);
  ASSERT_TRUE(alias.starts_with("AL") && alias.size() == 8) << alias;

  struct Case {
    std::string dos_path;
    fs::path host;
  };
  // Going up stops at the root: from HOME\READER\BOOKS three ".." reach it and the other two of
  // the five change nothing. A path with a drive but no leading backslash starts from that drive's
  // current directory, which for B: is its root.
  const Case cases[] = {
      {"X.TXT", books / "x.txt"},
      {".\\x.txt", books / "x.txt"},
      {"..\\BOOKS\\X.TXT", books / "x.txt"},
      {"\\HOME\\READER\\BOOKS\\X.TXT", books / "x.txt"},
      {"A:\\home\\Reader\\books\\x.TXT", books / "x.txt"},
      {"a:/HOME/READER/BOOKS/X.TXT", books / "x.txt"},
      {"A:\\\\HOME\\\\READER\\BOOKS\\.\\X.TXT", books / "x.txt"},
      {"A:..\\..\\..\\..\\..\\HOME\\READER\\BOOKS\\X.TXT", books / "x.txt"},
      {"A:\\..\\..", root},
      {"A:\\", root},
      {s("表紙\\本.TXT"), books / "表紙" / "本.txt"},
      {s("A:\\HOME\\READER\\BOOKS\\表紙\\本.txt"), books / "表紙" / "本.txt"},
      {alias + "\\IN.TXT", books / "a long folder name" / "in.txt"},
      {"A LONG FOLDER NAME\\IN.TXT", books / "a long folder name" / "in.txt"},
      {"B:\\VOL.TXT", volume / "vol.txt"},
      {"B:VOL.TXT", volume / "vol.txt"},
      {"b:\\", volume},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos.host_path(c.dos_path), c.host.string()) << sjis_to_utf8(c.dos_path);
  }

  struct Failure {
    std::string dos_path;
    DosError error;
  };
  // The error tells which part failed: a missing last name is FileNotFound, while a folder on the
  // way that is missing, or is really a file, is PathNotFound. With two drives in the table, C: is
  // invalid.
  const Failure failures[] = {
      {"MISSING.TXT", DosError::FileNotFound},
      {"A:\\NOPE\\X.TXT", DosError::PathNotFound},
      {"X.TXT\\Y.TXT", DosError::PathNotFound},
      {"C:\\X.TXT", DosError::InvalidDrive},
  };
  for (const Failure& f : failures) {
    EXPECT_FALSE(dos.host_path(f.dos_path)) << f.dos_path;
    EXPECT_EQ(dos.last_error(), f.error) << f.dos_path;
  }
  // A path that leads nowhere is an ordinary error and must not raise the critical one, which is
  // for a drive that is not ready.
  EXPECT_EQ(dos.critical_error(), 0);
}

// A host path named from outside (the command line) takes the DOS form a listing would give
// it, on the drive that holds it most closely, and leads back to the same file.
TEST_F(DosTreeTest, AHostPathTakesItsDosFormOnTheDriveThatHoldsIt) {
  write_file(books / "x.txt", "x");
  fs::create_directories(books / "表紙");
  write_file(books / "表紙" / "my long story.txt", "b");
  write_file(volume / "vol.txt", "v");
  DosServices dos = make();
  EXPECT_EQ(dos.dos_path_of((books / "x.txt").string()), "A:\\HOME\\READER\\BOOKS\\X.TXT");
  // The "." and ".." are worked out before the path is compared with the drives, so a roundabout
  // spelling gives the same DOS path.
  EXPECT_EQ(dos.dos_path_of((books / "." / ".." / "books" / "x.txt").string()), "A:\\HOME\\READER\\BOOKS\\X.TXT");
  EXPECT_EQ(dos.dos_path_of((volume / "vol.txt").string()), "B:\\VOL.TXT");
  EXPECT_EQ(dos.dos_path_of(root.string()), "A:\\");
  std::optional<std::string> aliased = dos.dos_path_of((books / "表紙" / "my long story.txt").string());
  ASSERT_TRUE(aliased);
  // Only the start of the alias is fixed here; the way back through host_path below shows that the
  // rest of it is right.
  EXPECT_TRUE(aliased->starts_with(s("A:\\HOME\\READER\\BOOKS\\表紙\\MY"))) << sjis_to_utf8(*aliased);
  EXPECT_EQ(dos.host_path(*aliased), (books / "表紙" / "my long story.txt").string());
  // A link is followed to where it leads.
  fs::create_symlink(books / "x.txt", volume / "link.txt");
  // The link lies on B: but its target lies under A:, and the target decides the drive.
  EXPECT_EQ(dos.dos_path_of((volume / "link.txt").string()), "A:\\HOME\\READER\\BOOKS\\X.TXT");
  // Outside every drive there is no DOS path.
  EXPECT_EQ(dos.dos_path_of((tmp / "elsewhere.txt").string()), std::nullopt);
  EXPECT_EQ(DosServices::unmounted().dos_path_of((books / "x.txt").string()), std::nullopt);
}

TEST_F(DosTreeTest, FilesTheProgramCreatesTakeTheNameItGives) {
  write_file(books / "readme.txt", "old\r\n");
  fs::create_directories(books / "sub");
  DosServices dos = make();
  struct Case {
    std::string dos_path;
    fs::path host;
  };
  // New files get upper-case names cut to eight and three bytes: LONGFILENAME.TEXT becomes
  // LONGFILE.TEX. The four characters of 吾輩は猫 take two bytes each in Shift-JIS, so they just fill
  // the eight.
  const Case cases[] = {
      {"novel.srn", books / "NOVEL.SRN"},
      {"SORAN.$$$", books / "SORAN.$$$"},
      {"LONGFILENAME.TEXT", books / "LONGFILE.TEX"},
      {s("吾輩は猫.TXT"), books / "吾輩は猫.TXT"},
      {"README.TXT", books / "readme.txt"},  // an existing file keeps its host name
      {"SUB\\NEW.TXT", books / "sub" / "NEW.TXT"},
  };
  for (const Case& c : cases) {
    auto file = dos.open_text(c.dos_path, TextFile::Mode::Write);
    ASSERT_TRUE(file) << c.dos_path;
    EXPECT_TRUE(file->write("new\n"));
    EXPECT_TRUE(file->close());
    // Write mode drops the old text and turns the line feed into CR LF, so the four characters
    // written are five bytes on the host.
    EXPECT_EQ(read_file(c.host), "new\r\n") << c.dos_path;
  }
  // On a host that tells case apart, a lookup that missed readme.txt would have left a second file
  // beside it.
  EXPECT_FALSE(fs::exists(books / "README.TXT"));

  // In turn: a space in the name, a wildcard, a name already taken by a folder, and a parent
  // folder that does not exist.
  const char* refused[] = {"MY BOOK.TXT", "*.TXT", "SUB", "NOPE\\A.TXT"};
  for (const char* path : refused) {
    EXPECT_FALSE(dos.open_text(path, TextFile::Mode::Write)) << path;
  }
  EXPECT_FALSE(dos.open_text("SUB", TextFile::Mode::Read));
  EXPECT_EQ(dos.last_error(), DosError::AccessDenied);
  auto appended = dos.open_text("readme.txt", TextFile::Mode::Append);
  ASSERT_TRUE(appended);
  appended->write("more\n");
  appended->close();
  EXPECT_EQ(read_file(books / "readme.txt"), "new\r\nmore\r\n");
}

TEST_F(DosTreeTest, DirectorySearchGivesNamesAttributesAndSizesInHostOrder) {
  fs::create_directories(books / "sub");
  fs::create_directories(books / ".cache");
  write_file(books / "b.txt", "12345");
  write_file(books / "A.TXT", "");
  write_file(books / "notes.doc", "1");
  write_file(books / ".hidden", "h");
  write_file(books / "a long name.txt", "xyz");
  // A pipe is neither a regular file nor a folder; it stands for the host entries that are listed
  // with the system attribute.
  ASSERT_EQ(mkfifo((books / "pipe").c_str(), 0600), 0);
  DosServices dos = make();

  // The mask adds kinds of entries to the ordinary files and does not select among them, so asking
  // for directories gives files as well.
  std::vector<DosDirEntry> all = list(dos, "*.*", DOS_ATTR_DIRECTORY);
  std::vector<std::string> got;
  for (const DosDirEntry& e : all) got.push_back(e.name);
  // "." and ".." plus four files and SUB; .cache, .hidden and the pipe are held back because the
  // mask does not ask for them.
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0], ".");
  EXPECT_EQ(got[1], "..");
  EXPECT_EQ(got[2], "A.TXT");  // host order: "A.TXT" < "a long name.txt" < "b.txt" < ...
  // Twelve is eight for the alias, one for the dot and three for the extension, which is kept so
  // that *.TXT still matches.
  EXPECT_TRUE(got[3].starts_with("AL") && got[3].ends_with(".TXT") && got[3].size() == 12) << got[3];
  EXPECT_EQ(got[4], "B.TXT");
  EXPECT_EQ(got[5], "NOTES.DOC");
  EXPECT_EQ(got[6], "SUB");
  EXPECT_EQ(all[0].attributes, DOS_ATTR_DIRECTORY);
  EXPECT_EQ(all[4].attributes, DOS_ATTR_ARCHIVE);
  EXPECT_EQ(all[4].size, 5u);
  EXPECT_EQ(all[6].attributes, DOS_ATTR_DIRECTORY);
  EXPECT_EQ(all[6].size, 0u);

  EXPECT_EQ(names(dos, "*.*", 0),
            (std::vector<std::string>{"A.TXT", got[3], "B.TXT", "NOTES.DOC"}));
  EXPECT_EQ(names(dos, "*.TXT", 0), (std::vector<std::string>{"A.TXT", got[3], "B.TXT"}));
  EXPECT_EQ(names(dos, "A:\\HOME\\READER\\BOOKS\\*.DOC", 0),
            (std::vector<std::string>{"NOTES.DOC"}));

  // Hidden and system entries come only when the mask asks for them.
  std::vector<DosDirEntry> everything =
      list(dos, "*.*", DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
  // The seven from before and the three held back. The dot names sort before the letters, at 2 and
  // 3, and "pipe" falls between "notes.doc" at 7 and "sub" at 9.
  ASSERT_EQ(everything.size(), 10u);
  EXPECT_EQ(everything[2].attributes, DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN);  // .cache
  EXPECT_EQ(everything[3].attributes, DOS_ATTR_ARCHIVE | DOS_ATTR_HIDDEN);    // .hidden
  EXPECT_EQ(everything[8].attributes, DOS_ATTR_SYSTEM);                       // pipe

  // A drive's root holds no "." and "..".
  EXPECT_EQ(names(dos, "A:\\*.*", DOS_ATTR_DIRECTORY), (std::vector<std::string>{"HOME"}));
  EXPECT_TRUE(names(dos, "A:\\NOPE\\*.*", DOS_ATTR_DIRECTORY).empty());
  EXPECT_EQ(dos.last_error(), DosError::PathNotFound);
}

TEST_F(DosTreeTest, AliasesStayTheSameInLaterListingsAndAfterAnotherFileIsAdded) {
  // Names that are hard to tell apart in 8.3 form: two share their first eight characters,
  // "chapter " with its space, two differ only in case, one has two dots, and one holds a
  // character that Shift-JIS lacks.
  const char* hosts[] = {"第一章　吾輩は猫である.txt",
                         "chapter one.txt",
                         "chapter two.txt",
                         "Readme.txt",
                         "README.TXT",
                         "archive.tar.gz",
                         "📚.txt"};
  // Each file holds its own host name as its text, which is read back below.
  for (const char* h : hosts) write_file(books / h, h);
  DosServices dos = make();
  std::vector<std::string> first = names(dos, "*.*", 0);
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ(names(dos, "*.*", 0), first);

  write_file(books / "chapter zero.txt", "0");
  // This name sorts before all the others, so aliases numbered by place in the listing would shift
  // here.
  write_file(books / "0.txt", "0");
  std::vector<std::string> second = names(dos, "*.*", 0);
  for (const std::string& n : first) {
    // The new files move the old ones to other places in the list, so each name is looked for
    // anywhere in it.
    EXPECT_NE(std::find(second.begin(), second.end(), n), second.end()) << n;
  }
  // Every alias opens the file it stands for, in a new run as well.
  DosServices again = make();
  for (const DosDirEntry& e : list(again, "*.*", 0)) {
    auto file = again.open_text(e.name, TextFile::Mode::Read);
    ASSERT_TRUE(file) << sjis_to_utf8(e.name);
    std::string line;
    // The text has no line end and is far shorter than 200, so one call reads the whole file and
    // its length can be compared with the size.
    file->gets(line, 200);
    EXPECT_EQ(again.file_size(e.name), line.size());
  }
}

TEST_F(DosTreeTest, DeleteRenameAndReplace) {
  write_file(books / "novel.srn", "book");
  write_file(books / "novel.cut", "cut");
  write_file(books / "soran.dat", "old");
  fs::create_directories(books / "DIR.SRN");
  write_file(volume / "other.txt", "o");
  DosServices dos = make();

  // Deleting takes one name and no pattern, even where the pattern would match a single file, as
  // NOVEL.?UT does here.
  EXPECT_FALSE(dos.remove_file("*.SRN"));
  EXPECT_FALSE(dos.remove_file("NOVEL.?UT"));
  EXPECT_FALSE(dos.remove_file("DIR.SRN"));
  EXPECT_FALSE(dos.remove_file("NOVEL.WRD"));
  EXPECT_EQ(dos.last_error(), DosError::FileNotFound);
  EXPECT_TRUE(dos.remove_file("NOVEL.CUT"));
  EXPECT_FALSE(fs::exists(books / "novel.cut"));
  EXPECT_TRUE(fs::exists(books / "novel.srn"));
  EXPECT_TRUE(fs::is_directory(books / "DIR.SRN"));

  EXPECT_EQ(dos.file_size("NOVEL.SRN"), 4u);
  EXPECT_FALSE(dos.file_size("NOVEL.CUT"));

  write_file(books / "SORAN.$$$", "new");
  EXPECT_FALSE(dos.rename_file("SORAN.$$$", "SORAN.DAT"));  // DOS renames onto no file
  EXPECT_EQ(dos.last_error(), DosError::AccessDenied);
  EXPECT_TRUE(dos.replace_file("SORAN.$$$", "SORAN.DAT"));
  EXPECT_EQ(read_file(books / "soran.dat"), "new");  // the file keeps its host name
  EXPECT_FALSE(fs::exists(books / "SORAN.$$$"));
  // The name passed in was upper case, but the replaced file is soran.dat; a second file under the
  // DOS spelling would leave the old one in place.
  EXPECT_FALSE(fs::exists(books / "SORAN.DAT"));

  EXPECT_TRUE(dos.rename_file("NOVEL.SRN", "story.srn"));
  EXPECT_EQ(read_file(books / "STORY.SRN"), "book");
  // A rename works within one drive only; it does not fall back to copying the file.
  EXPECT_FALSE(dos.rename_file("STORY.SRN", "B:\\STORY.SRN"));
  EXPECT_EQ(dos.last_error(), DosError::NotSameDrive);
  // A folder cannot be replaced by a file, and the refusal must leave the source where it was, or
  // its text would be lost.
  EXPECT_FALSE(dos.replace_file("STORY.SRN", "DIR.SRN"));
  EXPECT_TRUE(fs::exists(books / "STORY.SRN"));
}

// A file that is written or deleted is the one its whole name names: never another file that a
// looser lookup would find for reading (a long name cut to 8.3, a host name in another case).
TEST_F(DosTreeTest, FilesWrittenOrDeletedAreFoundOnlyByTheirExactNames) {
  write_file(books / "LONGNAME.SRN", "other book");
  write_file(books / "Long Story.txt", "story");
  DosServices dos = make();

  EXPECT_TRUE(dos.open_text("LONGNAME1.SRN", TextFile::Mode::Read));  // as DOS cuts it
  EXPECT_TRUE(dos.open_text("long story.TXT", TextFile::Mode::Read));
  // Both names have just opened for reading. Cut to eight, LONGNAME1 is LONGNAME, so a write that
  // went by the same lookup would destroy the other book.
  for (TextFile::Mode mode : {TextFile::Mode::Write, TextFile::Mode::Append, TextFile::Mode::Create}) {
    EXPECT_FALSE(dos.open_text("LONGNAME1.SRN", mode));
    EXPECT_FALSE(dos.open_text("long story.TXT", mode));
  }
  EXPECT_FALSE(dos.remove_file("LONGNAME1.SRN"));
  EXPECT_FALSE(dos.remove_file("long story.TXT"));
  write_file(books / "NEW.$$$", "new");
  // Replacing a file destroys it as surely as writing to it, so the target is held to the same
  // exact match.
  EXPECT_FALSE(dos.replace_file("NEW.$$$", "LONGNAME1.SRN"));
  EXPECT_FALSE(dos.replace_file("NEW.$$$", "long story.TXT"));
  EXPECT_EQ(read_file(books / "LONGNAME.SRN"), "other book");
  EXPECT_EQ(read_file(books / "Long Story.txt"), "story");

  EXPECT_TRUE(dos.remove_file("Long Story.txt"));  // its own name, as the host has it
  EXPECT_FALSE(fs::exists(books / "Long Story.txt"));
}

// Nothing the program writes reaches another file through a symbolic link: a link in the way
// makes the open fail, a deletion takes the link and not what it points to, and a file made
// with Create is new.
TEST_F(DosTreeTest, FilesAreNeverWrittenThroughALink) {
  write_file(root / "elsewhere.txt", "keep");
  fs::create_symlink(root / "elsewhere.txt", books / "LINK.TXT");
  // A link to nothing is the sharpest case: an open that followed it would create missing.txt in
  // another folder, which is checked for below.
  fs::create_symlink(root / "missing.txt", books / "DANGLING.TXT");
  fs::create_directory_symlink(root / "home", books / "FOLDER");
  DosServices dos = make();

  // The entry itself is looked at and not its target, so a dangling link is a Link and not
  // Missing.
  EXPECT_EQ(dos.entry_kind("LINK.TXT"), DosServices::EntryKind::Link);
  EXPECT_EQ(dos.entry_kind("DANGLING.TXT"), DosServices::EntryKind::Link);
  EXPECT_EQ(dos.entry_kind("NONE.TXT"), DosServices::EntryKind::Missing);
  for (const char* name : {"LINK.TXT", "DANGLING.TXT"}) {
    for (TextFile::Mode mode : {TextFile::Mode::Write, TextFile::Mode::Append, TextFile::Mode::Create}) {
      EXPECT_FALSE(dos.open_text(name, mode)) << name;
    }
  }
  EXPECT_FALSE(fs::exists(root / "missing.txt"));
  EXPECT_TRUE(dos.open_text("LINK.TXT", TextFile::Mode::Read));  // reading may follow a link

  write_file(books / "NEW.$$$", "new");
  EXPECT_TRUE(dos.replace_file("NEW.$$$", "LINK.TXT"));  // the link is replaced, not its file
  EXPECT_FALSE(fs::is_symlink(books / "LINK.TXT"));
  EXPECT_EQ(read_file(books / "LINK.TXT"), "new");
  EXPECT_TRUE(dos.remove_file("DANGLING.TXT"));
  EXPECT_FALSE(fs::is_symlink(books / "DANGLING.TXT"));
  // Folders are refused by remove_file, but a link to a folder is an entry of its own and can go,
  // leaving the folder as it was.
  EXPECT_TRUE(dos.remove_file("FOLDER"));
  EXPECT_TRUE(fs::is_directory(root / "home"));
  EXPECT_EQ(read_file(root / "elsewhere.txt"), "keep");

  EXPECT_TRUE(dos.open_text("made.txt", TextFile::Mode::Create));
  EXPECT_EQ(dos.entry_kind("MADE.TXT"), DosServices::EntryKind::File);
  // The file made two lines above is already there, and Create never opens an existing one.
  EXPECT_FALSE(dos.open_text("MADE.TXT", TextFile::Mode::Create));
  // A new file is found again by the name it was made under: none is made under a name DOS cuts.
  EXPECT_FALSE(dos.open_text("LONGNAME1.$$$", TextFile::Mode::Create));
  EXPECT_FALSE(fs::exists(books / "LONGNAME.$$$"));
}

TEST_F(DosTreeTest, ADriveWhoseFolderHasGoneIsNotReady) {
  write_file(volume / "book.txt", "b");
  DosServices dos = make();
  EXPECT_TRUE(dos.drive_ready(2));
  EXPECT_TRUE(dos.free_space(2).has_value());
  ASSERT_TRUE(dos.open_text("B:\\BOOK.TXT", TextFile::Mode::Read));

  // Taking the folder away stands for a volume that is pulled out while the program runs.
  fs::remove_all(volume);
  EXPECT_FALSE(dos.drive_ready(2));
  // Asking whether a drive is ready raises nothing, so a caller can test first; it is the call
  // that needs the drive, free_space below, that sets the critical error.
  EXPECT_EQ(dos.critical_error(), 0);
  EXPECT_FALSE(dos.free_space(2));
  EXPECT_EQ(dos.critical_error(), CRITICAL_ERROR_NOT_READY);
  EXPECT_EQ(dos.last_error(), DosError::NotReady);
  // Without this the next check would pass on the error left by free_space and prove nothing about
  // the open.
  dos.clear_critical_error();
  EXPECT_FALSE(dos.open_text("B:\\BOOK.TXT", TextFile::Mode::Read));
  EXPECT_EQ(dos.critical_error(), CRITICAL_ERROR_NOT_READY);
  EXPECT_TRUE(names(dos, "B:\\*.*", DOS_ATTR_DIRECTORY).empty());
  EXPECT_EQ(dos.drive_count(), 2);  // the drive stays in the table

  // A drive beyond the last one is no critical error: it does not exist.
  dos.clear_critical_error();
  // A number past the table counts as ready, so the caller learns of it from InvalidDrive and not
  // from a critical error.
  EXPECT_TRUE(dos.drive_ready(3));
  EXPECT_FALSE(dos.free_space(3));
  EXPECT_EQ(dos.last_error(), DosError::InvalidDrive);
  EXPECT_EQ(dos.critical_error(), 0);

  // The volume back in its place makes the drive ready again.
  fs::create_directories(volume);
  // The same object sees the folder again, so readiness is looked up afresh and not remembered.
  EXPECT_TRUE(dos.drive_ready(2));
}

TEST_F(DosTreeTest, FreeSpaceIsTheHostsOrASimulatedAmount) {
  DosServices dos = make();
  // Drive 0 means the current drive, which is A: here; that is why the amount set for drive 1
  // below shows under 0 too.
  auto real = dos.free_space(0);
  ASSERT_TRUE(real);
  EXPECT_GT(*real, 0u);

  dos.simulate_free_space(1, 10);
  EXPECT_EQ(dos.free_space(0), 10u);
  EXPECT_EQ(dos.free_space(1), 10u);
  EXPECT_GT(dos.free_space(2), 10u);

  auto file = dos.open_text("FULL.TXT", TextFile::Mode::Write);
  ASSERT_TRUE(file);
  file->write("0123456789abc\n");
  // The text is 13 characters and a CR LF, 15 bytes in all, against 10 free. The first ten reach
  // the file and close() reports the loss, so its result must be checked before a file counts as
  // saved.
  EXPECT_FALSE(file->close());
  EXPECT_EQ(read_file(books / "FULL.TXT"), "0123456789");

  dos.simulate_free_space(1, std::nullopt);
  EXPECT_GT(dos.free_space(1), 10u);
}

TEST_F(DosTreeTest, FreeSpaceWhereAFileGoesIsThatOfItsFoldersDisk) {
  // A disk of 1,048,576 bytes is mounted inside drive A:, so one DOS drive spans two host disks
  // with different amounts free.
  test::SmallDisk disk(books / "small", 1 << 20);
  // Mounting needs rights that an ordinary user may lack, so the test is skipped then and does not
  // fail.
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk here";
  DosServices dos = make();
  auto drive = dos.free_space(1);
  auto folder = dos.free_space_for("SMALL\\BOOK.SRN");
  auto beside = dos.free_space_for("BOOK.SRN");
  ASSERT_TRUE(drive && folder && beside);
  // The folder's answer can be no more than the small disk holds, while a file beside it is
  // measured on the larger one.
  EXPECT_LE(*folder, 1u << 20);
  EXPECT_GT(*drive, 1u << 20);
  EXPECT_GT(*beside, 1u << 20);
  EXPECT_FALSE(dos.free_space_for("NO\\SUCH\\BOOK.SRN"));  // a folder that is not there
  dos.simulate_free_space(1, 10);
  // A simulated amount holds for the whole drive, including folders that lie on another disk.
  EXPECT_EQ(dos.free_space_for("SMALL\\BOOK.SRN"), 10u);
}

TEST(DosServicesTest, TheHostsServicesStartInTheCurrentDirectory) {
  DosServices dos = DosServices::from_host();
  // The drives depend on the machine that runs the test, so only their limits and the way back to
  // the process's own directory can be checked.
  EXPECT_GE(dos.drive_count(), 1);
  EXPECT_LE(dos.drive_count(), MAX_DOS_DRIVES);
  EXPECT_TRUE(dos.current_path().ends_with("\\"));
  EXPECT_EQ(dos.host_path(dos.current_path()), fs::current_path().string());
}

}  // namespace
}  // namespace soran
