#include "pipeline/html_page.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "brain/brain_file.h"
#include "engine/activation.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/output_file.h"
#include "core/named_file.h"

namespace pipeline {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kReplyMarker = "<aioutput>";
constexpr std::string_view kCellMarker = "<cell=";
constexpr std::string_view kFileMarker = "<file=";
constexpr std::size_t kMarkerScanLimit = 251;   // a marker's argument ends by this line position

// A template line while it is being filled in: the template's own text and the inserted texts
// stay apart, so that a marker inside an inserted reply is never acted on.
struct Piece {
  std::string text;
  bool fromTemplate = true;
};
using Line = std::vector<Piece>;

std::string Joined(const Line& line) {
  std::string out;
  for (const auto& piece : line) out += piece.text;
  return out;
}

struct MarkerHit {
  std::size_t piece = 0;
  std::size_t at = 0;          // offset of the marker in the piece
  std::string argument;        // the text after the marker up to ">" or the end of the piece
  bool closed = false;         // a ">" ends the argument
  std::size_t afterClose = 0;  // offset in the piece just after the ">"
};

// The first occurrence of a marker in the template's own text of the line.
std::optional<MarkerHit> FindMarker(const Line& line, std::string_view marker) {
  std::size_t lineOffset = 0;
  for (std::size_t i = 0; i < line.size(); lineOffset += line[i].text.size(), ++i) {
    if (!line[i].fromTemplate) continue;
    const std::string& text = line[i].text;
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) continue;
    MarkerHit hit{i, at};
    const std::size_t start = at + marker.size();
    const std::size_t close = text.find('>', start);
    const std::size_t end = close == std::string::npos ? text.size() : close;
    hit.closed = close != std::string::npos;
    hit.afterClose = hit.closed ? close + 1 : text.size();
    const std::size_t limit = lineOffset + start < kMarkerScanLimit ? kMarkerScanLimit - lineOffset - start : 0;
    hit.argument = text.substr(start, std::min(end - start, limit));
    return hit;
  }
  return std::nullopt;
}

// Puts an inserted text in place of the marker and its argument. Without a closing ">" the
// argument ran to the end of the line, so nothing after it is kept.
void Replace(Line& line, const MarkerHit& hit, std::string inserted) {
  const std::string& text = line[hit.piece].text;
  Line out(line.begin(), line.begin() + long(hit.piece));
  out.push_back({text.substr(0, hit.at), true});
  out.push_back({std::move(inserted), false});
  if (hit.closed) {
    out.push_back({text.substr(hit.afterClose), true});
    out.insert(out.end(), line.begin() + long(hit.piece) + 1, line.end());
  }
  line = std::move(out);
}

void WriteLine(std::ostream& out, std::string_view line) { out << line << "\r\n"; }

}  // namespace

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

void CreateHtmlNew(Ai& ai, int cell) {
  brain::ReadCell(ai, brain::kHeaderCell);
  const int lastCell = ai.brain.BrainSize = ai.brain.NNExpandedFields.NodeToCell[0];
  const int pageCell = cell < 2 || cell > lastCell ? kHtmlPageCell : cell;

  brain::ReadCell(ai, pageCell);
  const std::string templateName = ai.brain.NNExpandedFields.Translation9.str();
  const std::string outputName = ai.brain.NNExpandedFields.Translation10.str();
  if (templateName.empty() || outputName.empty()) return;
  bool refused = false;
  auto lines = core::ReadNamedLines(ai, templateName, "CreateHtmlNew", ai_text::FileKind::kText, &refused);
  if (refused) return;
  if (!lines) {
    ShowMsg(ai, "Bad read", "CHFile");
    return;
  }
  if (lines->empty()) lines->emplace_back();   // an empty template still gives one (empty) line
  ai_text::OutFile out;
  if (!core::OpenNamedOutput(ai, out, outputName, "CreateHtmlNew")) {
    ShowMsg(ai, "Bad write", "CHFile");
    return;
  }

  auto& toPrint = ai.pipeline.ToPrint;
  for (const auto& templateLine : *lines) {
    Line line{{templateLine, true}};

    if (const auto hit = FindMarker(line, kReplyMarker)) {
      MarkerHit reply = *hit;
      reply.argument.clear();
      reply.closed = true;
      reply.afterClose = hit->at + kReplyMarker.size();
      Replace(line, reply, HtmlEscape(toPrint));
      Trace(ai, "CreateHtmlNew...AiReply changed to:" + Joined(line));
    }

    if (const auto hit = FindMarker(line, kCellMarker)) {
      Trace(ai, "CreateHtmlNew...CellTag cell=" + hit->argument);
      const int n = ai_text::ValInt(hit->argument);
      if (n >= 3 && n + 1 < lastCell) {
        // The cell's own reply goes in; when it leaves none the marker stays and the reply said
        // stays in ToPrint for the rest of the page.
        const std::string said = toPrint;
        toPrint.clear();
        engine::NNActivateCell(ai, n, "CreateHtmlNew");
        if (toPrint.empty()) toPrint = said;
        else Replace(line, *hit, HtmlEscape(toPrint));
      }
    }

    if (const auto hit = FindMarker(line, kFileMarker)) {
      if (!hit->argument.empty()) {
        const fs::path part = FieldPath(ai, hit->argument);
        std::optional<std::vector<std::string>> partLines;
        if (InsideStartFolder(ai, part)) partLines = ai_text::ReadLines(ai, part, ai_text::FileKind::kText);
        if (partLines) {
          if (partLines->empty()) partLines->emplace_back();
          // The start folder's own include files (a header, a footer) are HTML already.
          for (const auto& partLine : *partLines) WriteLine(out, partLine);
        } else {
          Trace(ai, "CreateHtmlNew...file left out: " + hit->argument);
        }
      }
      continue;
    }
    WriteLine(out, Joined(line));
  }
}

}  // namespace pipeline
