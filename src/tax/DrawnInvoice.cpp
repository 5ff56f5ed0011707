// The tax invoice drawn whole on blank A4 (see DrawnInvoice.h).
#include "tax/DrawnInvoice.h"

#include "base/textnumber.h"
#include "base/textwidth.h"

namespace tax {

namespace {

// Only an exact capital "Y" switches a setting on; an empty text, "N" or a lower-case "y" counts
// as off.
bool yes(const std::string& s) { return s == "Y"; }

// Takes the right edge as its third argument and stores a width, so neighbouring cells can share
// one border number: cell(17, 9, 137, 14) becomes left 17, width 120.
DrawnCell cell(int left, int top, int right, int height, std::vector<std::string> lines = {}) {
  return {left, top, right - left, height, std::move(lines)};
}

// The frames and captions of one copy, positioned from its own top.
std::vector<DrawnCell> copyCells(bool buyer) {
  std::vector<DrawnCell> c;
  DrawnCell note = cell(17, 9, 137, 14, {"( 별지 제11호 서식)"});
  note.frame = false;
  note.font = "굴림체";
  note.fontSize = 9;
  c.push_back(note);
  // The list already holds its own copy of the first note, so the same object is moved and
  // reworded here, keeping its font and missing frame.
  note.left = 587;
  // This sets a width directly, not a right edge: 587 + 51 ends at 638, the form's right border.
  note.width = 51;
  note.lines = {buyer ? "( 청색 )" : "( 적색 )"};
  c.push_back(note);
  DrawnCell title = cell(17, 24, 524, 43, {"세금계산서"});
  title.bold = true;
  title.fontSize = 32;
  title.font = "돋움체";
  c.push_back(title);
  // Frameless, because it lies over the right end of the title cell, which runs from 17 to 524.
  DrawnCell keeper = cell(400, 24, 520, 43, {buyer ? "( 공급받는자" : "( 공  급  자", "  보  관  용 )"});
  keeper.frame = false;
  keeper.font = "돋움체";
  c.push_back(keeper);
  // The page and serial captions keep to the left of their cells, where the values do not reach.
  c.push_back(cell(524, 24, 638, 21));
  c.push_back(cell(524, 45, 638, 22));
  // Captions for the two framed cells just added; they are separate frameless cells so that they
  // can be narrower than the frame and use a smaller font.
  DrawnCell small = cell(524, 24, 558, 21, {"페이지"});
  small.frame = false;
  small.fontSize = 9;
  c.push_back(small);
  small = cell(524, 45, 548, 22, {"일련", "번호"});
  small.frame = false;
  small.fontSize = 9;
  c.push_back(small);
  // The height 134 is the sum of the four party rows to the right (32 + 32 + 36 + 34), so the
  // strip ends at 201, where the next band starts.
  c.push_back(cell(17, 67, 36, 134, {"공", "급", "자"}));
  c.push_back(cell(327, 67, 345, 134, {"공", "급", "받", "는", "자"}));
  // Both parties' blocks: the buyer's stands 309 units to the right of the supplier's.
  for (int d : {0, 309}) {
    // The right edge is chosen per block rather than shifted by d: 327 + 309 would give 636 and
    // stop 2 units short of the border at 638.
    const int right = d == 0 ? 327 : 638;
    c.push_back(cell(36 + d, 67, 74 + d, 32, {"등   록", "번   호"}));
    c.push_back(cell(74 + d, 67, 210 + d, 32));
    c.push_back(cell(210 + d, 67, 245 + d, 32, {"종사", "업장"}));
    c.push_back(cell(245 + d, 67, right, 32));
    c.push_back(cell(36 + d, 99, 74 + d, 32, {"상   호", "(법인명)"}));
    c.push_back(cell(74 + d, 99, 215 + d, 32));
    c.push_back(cell(215 + d, 99, 240 + d, 32, {"성", "명"}));
    c.push_back(cell(240 + d, 99, right, 32));
    c.push_back(cell(36 + d, 131, 74 + d, 36, {"사업장", "주   소"}));
    c.push_back(cell(74 + d, 131, right, 36));
    c.push_back(cell(36 + d, 167, 74 + d, 34, {"업   태"}));
    c.push_back(cell(74 + d, 167, 180 + d, 34));
    c.push_back(cell(180 + d, 167, 212 + d, 34, {"종", "목"}));
    c.push_back(cell(212 + d, 167, right, 34));
  }
  c.push_back(cell(17, 201, 118, 20, {"작성일자"}));
  c.push_back(cell(118, 201, 315, 20, {"공      급      가      액"}));
  c.push_back(cell(315, 201, 459, 20, {"세            액"}));
  c.push_back(cell(459, 201, 638, 20, {"비           고"}));
  // The first three columns fill the date heading (17 to 118); the fourth opens the supply block,
  // whose ten 16-unit digit boxes then run from 155 to 315.
  const std::pair<int, int> dateCells[] = {{17, 57}, {57, 88}, {88, 118}, {118, 155}};
  const char* dateHeads[] = {"년", "월", "일", "공란수"};
  for (int i = 0; i < 4; ++i) {
    c.push_back(cell(dateCells[i].first, 221, dateCells[i].second, 20, {dateHeads[i]}));
    c.push_back(cell(dateCells[i].first, 241, dateCells[i].second, 20));
  }
  const char* supplyHeads[] = {"십", "억", "천", "백", "십", "만", "천", "백", "십", "일"};
  for (int i = 0; i < 10; ++i) {
    c.push_back(cell(155 + 16 * i, 221, 171 + 16 * i, 20, {supplyHeads[i]}));
    c.push_back(cell(155 + 16 * i, 241, 171 + 16 * i, 20));
  }
  // VAT has nine boxes, one fewer than supply, so its headings start at the second entry of
  // supplyHeads; 315 + 9 × 16 closes at 459.
  for (int i = 0; i < 9; ++i) {
    c.push_back(cell(315 + 16 * i, 221, 331 + 16 * i, 20, {supplyHeads[i + 1]}));
    c.push_back(cell(315 + 16 * i, 241, 331 + 16 * i, 20));
  }
  c.push_back(cell(459, 221, 638, 40));
  const std::pair<int, int> columns[] = {{17, 56}, {56, 267}, {267, 341}, {341, 400}, {400, 480}, {480, 558}, {558, 638}};
  const char* heads[] = {"월   일", "품                       목", "단   위", "수   량", "단   가", "공급가액", "세  액"};
  for (int i = 0; i < 7; ++i) c.push_back(cell(columns[i].first, 261, columns[i].second, 20, {heads[i]}));
  // These tops are repeated in copyLabels and must change together with them, or the row texts
  // leave their cells. The heading's first column is split at 37 into month and day, which is why
  // the inner loop starts at 1.
  for (int top : {281, 312, 343, 374}) {
    c.push_back(cell(17, top, 37, 31));
    c.push_back(cell(37, top, 56, 31));
    for (int i = 1; i < 7; ++i) c.push_back(cell(columns[i].first, top, columns[i].second, 31));
  }
  const char* pay[] = {"합 계 금 액", "현       금", "수       표", "어       음", "외상미수금"};
  for (int i = 0; i < 5; ++i) {
    c.push_back(cell(17 + 100 * i, 405, 117 + 100 * i, 20, {pay[i]}));
    c.push_back(cell(17 + 100 * i, 425, 117 + 100 * i, 31));
  }
  c.push_back(cell(517, 405, 638, 51));
  // The two wordings leave a gap from 573 to 603 in the last cell, which the Tax21 label fills.
  DrawnCell words = cell(521, 421, 573, 16, {"이 금액을"});
  words.frame = false;
  c.push_back(words);
  words = cell(603, 421, 625, 16, {"함"});
  words.frame = false;
  c.push_back(words);
  return c;
}

// Collects the labels of one copy. The prefix goes before each name, which keeps the same field of
// the two copies apart.
struct CopyFill {
  std::vector<DrawnLabel> labels;
  const std::string prefix;
  void put(const std::string& name, int left, int top, int width, std::string text, int size = 12,
           const char* font = "Arial Narrow") {
    labels.push_back({prefix + name, left, top, width, std::move(text), size, font});
  }
};

// Returns one side of a single cut: the first piece, or what is left over when wantRest is set.
// Calling it twice with the same width gives the two lines of a cell.
std::string head(const std::string& text, int width, bool wantRest) {
  std::string h, r;
  SplitTextAt(text, 1, width, h, r);
  return wantRest ? r : h;
}

// Pads to two digits for label names: 3 gives "03", 10 stays "10".
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Puts every label whatever the settings say; a switched-off value becomes an empty text, so the
// names and their order are the same for any document.
std::vector<DrawnLabel> copyLabels(const FormDocument& doc, const TSGSet& s, const std::string& prefix) {
  const TaxRecord& h = doc.header;
  CopyFill f{{}, prefix};
  f.put("Page", 560, 27, 73, "");
  f.put("Doc01", 548, 47, 73, yes(s.SGS_SEQOK) ? std::string() : h.number);
  f.put("FrNo", 83, 73, 118, SpacedNumber(s.SGS_FRNO), 15);
  f.put("FrNoJong", 249, 75, 73, s.SGS_FRNOJONG);
  f.put("Doc12", 393, 73, 118, SpacedNumber(h.bizNo), 15);
  f.put("DOC34", 558, 75, 72, h.subPlace);
  f.put("FrComp", 75, 108, 135, s.SGS_FRCOMP);
  f.put("FrName", 242, 108, 81, s.SGS_FRNAME);
  f.put("Doc03", 385, 108, 135, h.firm);
  f.put("Doc04", 551, 108, 82, h.representative);
  f.put("FrAddr1", 75, 135, 233, s.SGS_FRADDR1);
  f.put("FrAddr2", 75, 149, 233, s.SGS_FRADDR2);
  f.put("Doc05", 385, 135, 233, h.address1);
  f.put("Doc06", 385, 149, 233, h.address2);
  const std::tuple<const char*, int, int, std::string> kinds[] = {
      {"FrUp", 74, 107, s.SGS_FRUP}, {"FrJong", 218, 105, s.SGS_FRJONG},
      {"Doc07", 384, 107, h.businessType}, {"Doc09", 528, 105, h.businessItem}};
  // Each text gets two labels 14 units apart, with 1 and 2 added to the name, such as FrUp1 and
  // FrUp2.
  for (const auto& [name, left, width, text] : kinds) {
    f.put(std::string(name) + "1", left, 169, width, head(text, 20, false));
    f.put(std::string(name) + "2", left, 183, width, head(text, 20, true));
  }
  // The three reads skip positions 5 and 8, so the date needs a one-character separator there:
  // "2024-03-15" gives 2024, 03 and 15.
  f.put("Tax02Y", 22, 245, 34, Chars(h.issueDate, 1, 4), 12, "나눔고딕");
  f.put("Tax02M", 62, 245, 24, Chars(h.issueDate, 6, 2), 12, "나눔고딕");
  f.put("Tax02D", 93, 245, 24, Chars(h.issueDate, 9, 2), 12, "나눔고딕");
  // False only when the setting is on and the grand total is 0. It blanks the blank count, the
  // digit boxes and the sum together; the item rows make their own test.
  const bool amounts = !(yes(s.SGS_ZEROBUGA) && doc.grandTotal == 0);
  const std::string supply = CellText(doc.supplyTotal, 10), vat = CellText(doc.vatTotal, 10);
  f.put("CntGong", 122, 245, 29, amounts ? std::to_string(BlankCount(doc.supplyTotal, 10)) : "", 12, "나눔고딕");
  // Character i goes into box i, 3 units inside its frame: i = 10 lands at 302, in the box from
  // 299 to 315.
  for (int i = 1; i <= 10; ++i)
    f.put("Gong" + two(i), 158 + 16 * (i - 1), 245, 12, amounts ? CharAt(supply, i) : "", 12, "나눔고딕");
  // Starts at 2 so that the label number still equals the character position, with position 10 in
  // the last of the nine boxes.
  for (int i = 2; i <= 10; ++i)
    f.put("Saes" + two(i), 318 + 16 * (i - 2), 245, 12, amounts && yes(s.SGS_BUGAOK) ? CharAt(vat, i) : "", 12,
          "나눔고딕");
  const int tops[] = {281, 312, 343, 374};
  for (int r = 0; r < 4; ++r) {
    // Slots 0 to 3 are read with no size test here, so rowSlots must hold at least four entries.
    const FormSlot& slot = doc.rowSlots[static_cast<std::size_t>(r)];
    const int top = tops[r] + 7;
    std::string mon, day, item, unit, qty, price, sup, tax;
    // A marker row shows its item text alone, untrimmed; its other labels stay empty.
    if (slot.marker) {
      item = slot.item;
    } else {
      // Month and day are filled before the text test, so they appear even on a row without text.
      mon = slot.month;
      day = slot.day;
      if (slot.HasText()) {
        item = TrimBlanks(slot.item);
        if (yes(s.SGS_DANOK) && !IsBlank(slot.standard)) item += " " + TrimBlanks(slot.standard);
        unit = TrimBlanks(slot.unit);
        // Decides quantity and price separately: with SGS_ZEROHIDE on, quantity 0 and price 500
        // leave the first blank and print the second. The other two conditions hide both, whatever
        // the values.
        auto priced = [&](std::int64_t v) {
          return !(yes(s.SGS_ZEROHIDE) && v == 0) && !(s.SGS_DETOK == "N" && slot.item.find(" 외") != std::string::npos) &&
                 !yes(s.SGS_NODANS);
        };
        if (priced(slot.quantity)) qty = Masked(slot.quantity, "999,999");
        if (priced(slot.price)) price = Masked(slot.price, "999,999,999");
        // A zero in either amount blanks both when the setting is on: supply 50,000 with VAT 0
        // prints neither.
        if (!(yes(s.SGS_ZEROBUGA) && (slot.supply == 0 || slot.vat == 0))) {
          sup = Masked(slot.supply, "9,999,999,999");
          if (yes(s.SGS_BUGAOK)) tax = Masked(slot.vat, "999,999,999");
        }
      }
    }
    f.put("Mon" + two(r + 1), 21, top, 14, mon, 12, "나눔고딕");
    f.put("Day" + two(r + 1), 41, top, 14, day, 12, "나눔고딕");
    f.put("Pum" + two(r + 1), 61, top, 203, item, 13);
    f.put("Unt" + two(r + 1), 272, top, 62, unit);
    f.put("Eas" + two(r + 1), 349, top, 44, qty);
    f.put("Dan" + two(r + 1), 409, top, 63, price);
    f.put("Gon" + two(r + 1), 486, top, 63, sup);
    f.put("Sae" + two(r + 1), 570, top, 56, tax);
  }
  f.put("Tax21", 575, 421, 25, h.issueKind);
  f.put("SumTotal", 26, 432, 75, amounts ? Masked(doc.grandTotal, "99,999,999,999") : "", 13);
  f.put("SLine", 17, 461, 620, yes(s.SGS_SLINEOK) ? s.SGS_SLINE : "", 13);
  return f.labels;
}

}  // namespace

// Searches the copies in order for the full name, prefix included, and returns null when there is
// none. The pointer refers into this page, so it must not outlive the page or a change to its
// label lists.
const DrawnLabel* DrawnPage::label(std::string_view name) const {
  for (const DrawnCopy& copy : copies)
    for (const DrawnLabel& l : copy.labels)
      if (l.name == name) return &l;
  return nullptr;
}

// Builds both copies from the same document and settings; they differ in two captions, the label
// prefix and the height on the sheet.
DrawnPage BuildDrawnInvoicePage(const FormDocument& doc, const TSGSet& settings) {
  DrawnPage page;
  for (int k = 0; k < 2; ++k) {
    DrawnCopy& copy = page.copies[k];
    copy.buyer = k == 0;
    copy.cells = copyCells(copy.buyer);
    copy.labels = copyLabels(doc, settings, copy.buyer ? "QRLabel" : "QRLabel_");
    // The buyer's copy keeps the coordinates as built. The other is moved down only after its
    // cells and labels are filled, both by the same distance, so each text stays inside its frame.
    if (copy.buyer) continue;
    for (DrawnCell& c : copy.cells) c.top += kDrawnCopyDistance;
    for (DrawnLabel& l : copy.labels) l.top += kDrawnCopyDistance;
  }
  return page;
}

}  // namespace tax
