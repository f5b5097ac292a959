// A source written in the public-domain library's convention, chosen in the chooser and given a
// title: the question whether its notation is tidied, its answers, and the book each makes.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "book/notation_filter.h"
#include "records/book_annotations.h"
#include "e2e/chooser_fixture.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

constexpr ColorValue CHOSEN = 0x26, OTHER = 0x27;

// A short text of the convention: title, author, legend, and a story with readings and notes.
std::string convention_text() {
  std::string dashes(40, '-');
  std::string text = "題名\r\n著者\r\n\r\n" + dashes + "\r\n【テキスト中に現れる記号について】\r\n《》：ルビ\r\n" +
                     dashes + "\r\n\r\n";
  for (int k = 0; k < 30; ++k) text += "　親譲《おやゆず》りの無鉄砲《むてっぽう》で［＃「無鉄砲」に傍点］損ばかりしている。\r\n";
  text += "［＃改ページ］\r\n［＃３字下げ］終\r\n";
  return sj(text);
}

// The book the batch converter makes with `notation_option` and the initial settings, and the
// annotation file beside it when it has one.
std::string batch_book(const fs::path& source, const std::string& notation_option,
                       std::string* annotations = nullptr) {
  TempDir scratch;
  std::string command =
      soran_convert_command({source.string(), (scratch / "BOOK.SRN").string(), notation_option}) +
      " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  if (annotations) *annotations = read_file(scratch / "BOOK.RBY");
  return read_file(scratch / "BOOK.SRN");
}

class NotationQuestion : public ChooserRun {
 protected:
  NotationQuestion() {
    write_file(work / "SOURCE.TXT", convention_text());
    settings.source_ext = "TXT";
  }
  // The step that chooses SOURCE.TXT; the question comes next, then the title entry.
  std::vector<Step> choose_source() {
    return {[&] {
      press(EditKey::Down);
      press(EditKey::Down);
      type("\r");
    }};
  }
  Step give_title() {
    return [&] { type_title("題名"); };
  }
  bool yes_chosen() const { return attr(51, 13) == attr_of(CHOSEN) && attr(61, 13) == attr_of(OTHER); }
  bool no_chosen() const { return attr(51, 13) == attr_of(OTHER) && attr(61, 13) == attr_of(CHOSEN); }
  std::string book() const { return read_file(work / "SOURCE.SRN"); }
};

TEST_F(NotationQuestion, YesTidiesTheNotationAwayBeforeTheConversion) {
  std::vector<Step> steps = choose_source();
  steps.push_back([&] {
    EXPECT_EQ(line(47, 10), "青空文庫の注記を");
    EXPECT_EQ(line(47, 11), "整理しますか？");
    EXPECT_EQ(text(51, 13, 8), " は  い ");
    EXPECT_EQ(text(61, 13, 8), " いいえ ");
    EXPECT_TRUE(yes_chosen()) << "は  い is the default";
    EXPECT_EQ(line(47, 15), "消すもの：");
    EXPECT_EQ(line(47, 16), "　凡例、ルビ《》と｜、");
    EXPECT_EQ(line(47, 18), "残すもの：");
    EXPECT_EQ(line(47, 19), "　改ページ、字下げ、外字、");
    fs::path shots = build_dir() / "screenshots";
    fs::create_directories(shots);
    EXPECT_TRUE(host.save_png(shots / "conversion_notation_question.png"));
    press(EditKey::Right);
  });
  steps.push_back([&] {
    EXPECT_TRUE(no_chosen());
    type("\x1B x");  // only CR answers
  });
  steps.push_back([&] {
    EXPECT_TRUE(no_chosen());
    EXPECT_EQ(line(47, 10), "青空文庫の注記を");
    press(EditKey::Up);
  });
  steps.push_back([&] {
    EXPECT_TRUE(yes_chosen());
    type("\r");
  });
  steps.push_back(give_title());
  steps.push_back([&] {
    // The reader shows the first page of the tidied book.
    EXPECT_EQ(text(18, 25, 3), "  1") << line(1, 25);
    std::string screen;
    for (int row = 3; row <= 23; ++row) screen += line(1, row);
    EXPECT_NE(screen.find("題"), std::string::npos);
    EXPECT_EQ(screen.find("記"), std::string::npos) << "the legend is gone";
    EXPECT_EQ(screen.find("お"), std::string::npos) << "the readings are gone";
  });
  EXPECT_TRUE(run(std::move(steps)));

  std::string batch_annotations;
  std::string tidied = batch_book(work / "SOURCE.TXT", "--tidy-notation", &batch_annotations);
  ASSERT_FALSE(tidied.empty());
  EXPECT_TRUE(same_bytes(book(), tidied));
  // The readings and marks are beside the book, as soran-convert puts them, each reading at the
  // cells of its base in the book.
  EXPECT_FALSE(batch_annotations.empty());
  EXPECT_EQ(read_file(work / "SOURCE.RBY"), batch_annotations);
  BookAnnotations annotations = BookAnnotations::load(dos(), "SOURCE.SRN");
  int readings = 0, marks = 0;
  for (const PlacedAnnotation& part : annotations.page(1)) {
    std::string base;
    for (int row = part.first_row; row <= part.last_row; ++row) {
      base += book().substr(static_cast<size_t>(row * 75 + part.slot), 2);
    }
    if (part.kind == AnnotationKind::Ruby && part.text == sj("おやゆず")) {
      EXPECT_EQ(base, sj("親譲"));
      ++readings;
    }
    if (part.kind == AnnotationKind::Emphasis) {
      EXPECT_TRUE(sj("無鉄砲").find(base) != std::string::npos) << sjis_to_utf8(base);
      ++marks;
    }
  }
  EXPECT_GT(readings, 3);
  EXPECT_GT(marks, 3);
  EXPECT_EQ(book().find(sj("《")), std::string::npos);
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].title, sj("題名"));
}

TEST_F(NotationQuestion, NoConvertsTheTextAsItStands) {
  std::vector<Step> steps = choose_source();
  steps.push_back([&] {
    press(EditKey::Left);
    type("\r");
  });
  steps.push_back(give_title());
  EXPECT_TRUE(run(std::move(steps)));
  std::string kept = batch_book(work / "SOURCE.TXT", "--keep-notation");
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(same_bytes(book(), kept));
  EXPECT_FALSE(same_bytes(kept, batch_book(work / "SOURCE.TXT", "--tidy-notation")));
  EXPECT_FALSE(fs::exists(work / "SOURCE.RBY")) << "a text as it stands has no annotations";
  ASSERT_EQ(history().size(), 1u);
}

TEST_F(NotationQuestion, TheSpaceRuleWeighsTheTidiedText) {
  // The text as a text-mode read gives it, tidied: room for three times that, and not for
  // three times the source.
  std::string source = convention_text();
  uint64_t free = 3 * source.size() - 1;
  std::erase(source, '\r');
  ASSERT_LE(3 * tidy_notation_text(source).size(), free);
  dos().simulate_free_space(1, free);
  std::vector<Step> steps = choose_source();
  steps.push_back([&] { type("\r"); });
  steps.push_back(give_title());
  EXPECT_TRUE(run(std::move(steps)));
  EXPECT_TRUE(same_bytes(book(), batch_book(work / "SOURCE.TXT", "--tidy-notation")));
}

TEST_F(NotationQuestion, ASourceThatFailsWhileItIsTidiedMakesNoBook) {
  std::vector<Step> steps = choose_source();
  // Once the settings are read: the source gives its first lines, the legend among them, and
  // then fails.
  steps[0] = [&, choose = steps[0]] {
    dos().simulate_read_failure(1, 300);
    choose();
  };
  steps.push_back([&] { type("\r"); });
  steps.push_back([&] {
    EXPECT_EQ(line(47, 11), "ファイル読込ができません");
    EXPECT_EQ(line(47, 13), "何かキーを押してください");
    type(" ");
  });
  EXPECT_TRUE(run(std::move(steps)));
  EXPECT_FALSE(fs::exists(work / "SOURCE.SRN"));
  EXPECT_TRUE(history().empty());
}

// A text made into a book before, tidied as the question's default does it: opening it again
// asks nothing and opens that book.
TEST_F(NotationQuestion, ATextWhoseTidiedBookIsThereAsksNothing) {
  std::string tidied = batch_book(work / "SOURCE.TXT", "--tidy-notation");
  write_file(work / "SOURCE.SRN", tidied);
  write_history({"  1,  3,SOURCE.SRN,題名"});
  std::vector<Step> steps = choose_source();
  steps.push_back([&] {
    EXPECT_NE(line(47, 10), "青空文庫の注記を");
    EXPECT_EQ(text(18, 25, 3), "  1") << line(1, 25);
  });
  EXPECT_TRUE(run(std::move(steps)));
  EXPECT_TRUE(same_bytes(book(), tidied));
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  1,  3,SOURCE.SRN,題名"}));
}

}  // namespace
}  // namespace soran::test
