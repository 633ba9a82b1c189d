// Writes the interactive book that the book road plays: two pages, each with a coloured band of its own so that a
// screenshot tells which page is on screen.
//
// Page 1: a purple card that hides an orange answer (a tap reveals it); two pieces, red and teal, to drag into the
// boxes of their colours, each right drop lighting one gold star of the score.
// Page 2: a bell whose word is tinted while it sounds; a video played in its frame; a sentence of three words read
// along, the tint moving from word to word with the sound, started by the speaker button beside it.
//
// The clips are embedded: the sounds are written here, the video (Ogg Theora) is made by the road.
// Usage: book_document OUT.pdf VIDEO.ogv
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "support/pdf_builder.h"

namespace {

constexpr int kRate = 8000;
// How long the read-along dwells on each word; long enough for a screenshot taken under load to catch it.
constexpr int kWordMs = 1500;

// The colours that the road looks for, as PDF colour operands.
constexpr std::string_view kBandOne = "0.122 0.435 0.698";
constexpr std::string_view kBandTwo = "0.180 0.600 0.353";
constexpr std::string_view kCard = "0.450 0.200 0.600";
constexpr std::string_view kAnswer = "0.890 0.470 0.130";
constexpr std::string_view kRedPiece = "0.840 0.160 0.160";
constexpr std::string_view kTealPiece = "0.110 0.600 0.550";
constexpr std::string_view kRedBox = "0.960 0.780 0.780";
constexpr std::string_view kTealBox = "0.760 0.920 0.900";
constexpr std::string_view kGold = "0.950 0.720 0.020";
constexpr std::string_view kButton = "0.350 0.240 0.600";

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

std::string Rect(double x1, double y1, double x2, double y2) {
  return "[" + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + "]";
}

// QuadPoints of an upright box: top left, top right, bottom left, bottom right.
std::string Quad(double x1, double y1, double x2, double y2) {
  return Num(x1) + " " + Num(y2) + " " + Num(x2) + " " + Num(y2) + " " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " +
         Num(y1);
}

std::string Text(double x, double y, std::string_view font, int size, std::string_view line) {
  return "BT /" + std::string(font) + " " + std::to_string(size) + " Tf " + Num(x) + " " + Num(y) + " Td (" +
         std::string(line) + ") Tj ET\n";
}

// A five-pointed star of outer radius r about (cx, cy), as a closed path.
std::string Star(double cx, double cy, double r) {
  std::string path;
  for (int k = 0; k < 10; ++k) {
    const double radius = k % 2 == 0 ? r : r * 0.45;
    const double angle = std::numbers::pi / 2 + k * std::numbers::pi / 5;
    path += Num(cx + radius * std::cos(angle)) + " " + Num(cy + radius * std::sin(angle)) + (k == 0 ? " m " : " l ");
  }
  return path + "h ";
}

// 16-bit mono PCM at 8 kHz: one sine tone per entry of (frequency, milliseconds).
std::string Wav(const std::vector<std::pair<double, int>>& tones) {
  std::string samples;
  for (const auto& [frequency, ms] : tones) {
    const int count = kRate * ms / 1000;
    for (int i = 0; i < count; ++i) {
      const auto v = static_cast<std::int16_t>(9000 * std::sin(2 * std::numbers::pi * frequency * i / kRate));
      samples += static_cast<char>(v & 0xff);
      samples += static_cast<char>((v >> 8) & 0xff);
    }
  }
  std::string wav;
  auto put32 = [&wav](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto put16 = [&wav](std::uint16_t v) {
    wav += static_cast<char>(v & 0xff);
    wav += static_cast<char>(v >> 8);
  };
  wav += "RIFF";
  put32(static_cast<std::uint32_t>(36 + samples.size()));
  wav += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  wav += "data";
  put32(static_cast<std::uint32_t>(samples.size()));
  return wav + samples;
}

class Book {
 public:
  Book() : catalog_(pdf_.reserve()), tree_(pdf_.reserve()) {
    const int regular =
        pdf_.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const int bold =
        pdf_.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    resources_ = "/Resources << /Font << /F1 " + Ref(regular) + " /F2 " + Ref(bold) + " >> >>";
  }

  int reserve() { return pdf_.reserve(); }

  // An annotation of the page being built, whose appearance draws `drawing` in a box of its rectangle's size.
  int annotation(double x1, double y1, double x2, double y2, const std::string& entries,
                 const std::string& drawing = {}, int number = 0) {
    if (number == 0) number = pdf_.reserve();
    std::string ap;
    if (!drawing.empty()) {
      const int form = pdf_.stream(
          "/Type /XObject /Subtype /Form /BBox [0 0 " + Num(x2 - x1) + " " + Num(y2 - y1) + "] " + resources_, drawing);
      ap = " /AP << /N " + Ref(form) + " >>";
    }
    pdf_.object(number, "<< /Type /Annot " + entries + " /Rect " + Rect(x1, y1, x2, y2) + " /F 4" + ap + " >>");
    annots_ += Ref(number) + " ";
    return number;
  }

  // An embedded file for a clip.
  std::string file(std::string_view name, std::string_view bytes) {
    const int embedded = pdf_.stream("/Type /EmbeddedFile", bytes);
    return "<< /Type /Filespec /F (" + std::string(name) + ") /EF << /F " + Ref(embedded) + " >> >>";
  }

  // A media rendition of the file, shown in the window type given (2 hidden, 3 in the page), with extra entries.
  int rendition(const std::string& fileSpec, std::string_view mimeType, int windowType, const std::string& extra = {}) {
    return pdf_.object("<< /S /MR /C << /S /MCD /CT (" + std::string(mimeType) + ") /D " + fileSpec +
                       " /P << /TF (TEMPACCESS) >> >> /SP << /BE << /W " + std::to_string(windowType) + " >> >> " +
                       extra + " >>");
  }

  static std::string play(int screen, int rendition) {
    return "<< /S /Rendition /OP 0 /AN " + Ref(screen) + " /R " + Ref(rendition) + " >>";
  }

  void endPage(const std::string& content) {
    const int stream = pdf_.stream("", content);
    kids_ += Ref(pdf_.object("<< /Type /Page /Parent " + Ref(tree_) + " /MediaBox [0 0 612 792] " + resources_ +
                             " /Contents " + Ref(stream) + " /Annots [" + annots_ + "] >>")) +
             " ";
    annots_.clear();
    ++pages_;
  }

  bool write(const char* path) {
    pdf_.object(tree_, "<< /Type /Pages /Count " + std::to_string(pages_) + " /Kids [" + kids_ + "] >>");
    pdf_.object(catalog_, "<< /Type /Catalog /Pages " + Ref(tree_) + " >>");
    const int info = pdf_.object("<< /Title (Owls at Night) >>");
    pdf_.xrefTable(catalog_, "/Info " + Ref(info));
    return pdf_.writeFile(path);
  }

 private:
  PdfBuilder pdf_;
  int catalog_, tree_;
  std::string resources_, annots_, kids_;
  int pages_ = 0;
};

std::string Band(std::string_view colour, std::string_view title) {
  return std::string(colour) + " rg 0 692 612 100 re f\n1 1 1 rg " + Text(54, 728, "F2", 34, title);
}

std::string Fill(std::string_view colour, double w, double h) {
  return std::string(colour) + " rg 0 0 " + Num(w) + " " + Num(h) + " re f";
}

void TapAndDrag(Book& book) {
  std::string content = Band(kBandOne, "Tap, drag and score");
  content += "0.2 0.2 0.2 rg " + Text(54, 650, "F1", 18, "Tap the card to see who hides behind it.");
  // The answer, in the page, under its card.
  content += std::string(kAnswer) + " rg 70 480 160 130 re f 1 1 1 rg " + Text(100, 530, "F2", 30, "OWL");
  book.annotation(60, 470, 240, 620, "/Subtype /Stamp /Name /Cover /CA 1 /NM (card) /VELTO_TOGGLELAYER.ACTION /Show",
                  Fill(kCard, 180, 150));

  content += "0.2 0.2 0.2 rg " + Text(54, 420, "F1", 18, "Drag each piece into the box of its colour.");
  // The score: two grey outlines, each filled by a gold star when a piece lands in its box.
  content += "0.2 0.2 0.2 rg " + Text(230, 180, "F2", 24, "Score");
  content += "0.6 0.6 0.6 RG 2 w " + Star(340, 190, 28) + "S " + Star(410, 190, 28) + "S\n";
  const auto star = [&book](double cx, const char* name) {
    return book.annotation(cx - 30, 160, cx + 30, 220,
                           std::string("/Subtype /Stamp /Name /Score /CA 0 /NM (") + name +
                               ") /VELTO_TOGGLELAYER.ACTION /Show /VELTO_TOGGLELAYER.INITIALHIDDEN 1 "
                               "/VELTO_TOGGLELAYER.GROUP /" +
                               name + " /VELTO_TOGGLELAYER.Disabled 1",
                           std::string(kGold) + " rg " + Star(30, 30, 28) + "f");
  };
  const int firstStar = star(340, "star1");
  const int secondStar = star(410, "star2");

  const auto box = [&book](double x1, const std::string& id, std::string_view colour, int reward) {
    book.annotation(x1, 250, x1 + 120, 370,
                    "/Subtype /Square /NM (" + id + "-box) /C [0.4 0.4 0.4] /VELTO_DRAGNDROP.TYPE /Drop " +
                        "/VELTO_DRAGNDROP.ID /" + id + " /VELTO_DRAGNDROP.ALIGN /Center /VELTO_DRAGNDROP.ANIMATION " +
                        Ref(reward),
                    Fill(colour, 120, 120));
  };
  box(310, "red", kRedBox, firstStar);
  box(450, "teal", kTealBox, secondStar);
  const auto piece = [&book](double x1, const std::string& target, std::string_view colour) {
    book.annotation(x1, 280, x1 + 60, 340,
                    "/Subtype /Stamp /Name /Velto_Sticker_Stamp /NM (" + target +
                        "-piece) /VELTO_DRAGNDROP.TYPE /Drag /VELTO_DRAGNDROP.TARGET /" + target,
                    Fill(colour, 60, 60));
  };
  piece(80, "red", kRedPiece);
  piece(180, "teal", kTealPiece);
  book.endPage(content);
}

void ListenAndWatch(Book& book, const std::string& video) {
  std::string content = Band(kBandTwo, "Listen, watch, read along");

  // The bell: its button and its word are one screen annotation, tinted while the bell sounds.
  content += "0.2 0.2 0.2 rg " + Text(170, 592, "F2", 30, "The bell");
  const int bell = book.reserve();
  const int bellClip = book.rendition(book.file("bell.wav", Wav({{660, 3000}})), "audio/wav", 2);
  book.annotation(60, 570, 300, 640,
                  "/Subtype /Screen /NM (bell) /QuadPoints [" + Quad(60, 570, 130, 640) + " " +
                      Quad(160, 575, 300, 635) + "] /A " + Book::play(bell, bellClip),
                  Fill(kButton, 70, 70) + " 1 1 1 rg 22 18 m 22 52 l 52 35 l f", bell);

  // The video, in its frame.
  content += "0.2 0.2 0.2 rg " + Text(330, 540, "F1", 18, "Click the frame to watch.");
  const int film = book.reserve();
  const int filmClip = book.rendition(book.file("owl.ogv", video), "video/ogg", 3);
  book.annotation(330, 330, 570, 510, "/Subtype /Screen /NM (film) /A " + Book::play(film, filmClip),
                  "0.25 0.25 0.25 rg 0 0 240 180 re f 1 1 1 rg 100 65 m 100 115 l 145 90 l f", film);

  // The read-along: three words, a tone each, the tint following the sound.
  content += "0.2 0.2 0.2 rg " + Text(54, 270, "F1", 18, "Press the speaker to hear the words read.");
  struct Word {
    double x, width;  // points, the width in Helvetica Bold at 40 points
    const char* text;
  };
  const Word words[] = {{150, 95.6, "Owls"}, {310, 66.7, "see"}, {450, 51.1, "far"}};
  std::string entries;
  for (int i = 0; i < 3; ++i) {
    content += "0.1 0.1 0.1 rg " + Text(words[i].x, 190, "F2", 40, words[i].text);
    entries += "<< /Range [" + std::to_string(kWordMs * i) + " " + std::to_string(kWordMs * (i + 1)) +
               "] /QuadPoints [" + Quad(words[i].x - 6, 178, words[i].x + words[i].width + 6, 232) + "] >> ";
  }
  const int reading = book.reserve();
  const int readingClip = book.rendition(book.file("words.wav", Wav({{440, kWordMs}, {554, kWordMs}, {659, kWordMs}})),
                                         "audio/wav", 2, "/VELTO_SUBTITLES [" + entries + "]");
  // The words are the page's own; their screen annotation draws nothing.
  book.annotation(140, 175, 570, 235, "/Subtype /Screen /NM (words) /A " + Book::play(reading, readingClip), " ",
                  reading);
  // The speaker that reads them all, from the start.
  content += std::string(kButton) + " rg 60 175 60 60 re f 1 1 1 rg 74 197 m 86 197 l 100 185 l 100 225 l 86 213 l " +
             "74 213 l f\n";
  book.annotation(60, 175, 120, 235, "/Subtype /Link /Border [0 0 0] /A " + Book::play(reading, readingClip));
  book.endPage(content);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: book_document OUT.pdf VIDEO.ogv\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string video{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return 1;
  if (video.empty()) {
    std::fprintf(stderr, "book_document: %s is empty\n", argv[2]);
    return 1;
  }
  Book book;
  TapAndDrag(book);
  ListenAndWatch(book, video);
  return book.write(argv[1]) ? 0 : 1;
}
