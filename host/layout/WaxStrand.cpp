/*
 * Composes a story into lines and runs and draws them through a graphics port. Recompose cuts the
 * text into paragraphs, keeps the lines of those whose key is unchanged, lays out the others, and
 * then places the lines in the story's frames from top to bottom. It next writes each frame's text
 * range, and last tells the owned items in rebuilt paragraphs. Draw walks the finished lines and
 * composes nothing itself, so Recompose must run first. Lines own their runs, runs point back at
 * their line, and the shape and glyph interfaces read everything from those two.
 */
#include <algorithm>

#include "host/db/DataBase.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/layout/GraphicsData.h"
#include "host/layout/ICompositionStyle.h"
#include "host/layout/IDrawingStyle.h"
#include "host/layout/IFrameList.h"
#include "host/layout/IGeometry.h"
#include "host/layout/IGraphicsPort.h"
#include "host/layout/IMultiColumnTextFrame.h"
#include "host/layout/ITextAdornment.h"
#include "host/layout/ITextAdornmentData.h"
#include "host/layout/ITransform.h"
#include "host/layout/IWaxGlyphs.h"
#include "host/layout/IWaxLine.h"
#include "host/layout/IWaxLineShape.h"
#include "host/layout/IWaxRenderData.h"
#include "host/layout/IWaxRun.h"
#include "host/layout/IWaxRunShape.h"
#include "host/layout/IWaxStrand.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/LayoutRegistration.h"
#include "host/object/CPMUnknown.h"
#include "host/object/HostBoss.h"
#include "host/object/InterfacePtr.h"
#include "host/text/IAttrReport.h"
#include "host/text/IOwnedItem.h"
#include "host/text/TextIDs.h"
#include "host/text/TextModel.h"

namespace {

// The stand-in's type: every glyph is as wide, every line as high.
constexpr PMReal kGlyphWidth = 6.0;
constexpr PMReal kLineHeight = 12.0;
constexpr PMReal kPointSize = 10.0;
// Text flows this wide when the story has no frame to flow into.
constexpr PMReal kUnboundedWidth = 1e9;

bool IsParagraphEnd(UTF32TextChar c) { return c == kTextChar_CR; }
// These characters still get a glyph entry, but it adds nothing to the width. A paragraph end
// differs in that it gets no glyph at all.
bool IsZeroWidth(UTF32TextChar c) { return c.GetValue() == 0xFEFF || c.GetValue() == 0x200B || c.GetValue() == 0x2060; }

class WaxLine;

// The entry holds its own reference to the data, so the data outlives the drawing style it came
// from.
struct Adornment {
  ClassID adornment;
  InterfacePtr<ITextAdornmentData> data;
  Text::DrawPriority priority;
};

class WaxRun : public CPMUnknown<IWaxRun> {
 public:
  explicit WaxRun(IPMUnknown* boss) : CPMUnknown<IWaxRun>(boss) {}

  TextIndex GetTextIndex() const override { return mStart; }
  int32 GetCharCount() const override { return static_cast<int32>(mChars.size()); }
  PMReal GetXPosition() const override;
  IWaxLine* QueryWaxLine() const override;

  // Null data matches an adornment of that class whatever its data; otherwise the same data object
  // is needed, not an equal one. drawPriority is written only when a match is found.
  bool16 HasAdornment(ClassID adornment, const ITextAdornmentData* data,
                      Text::DrawPriority* drawPriority) const override {
    for (const Adornment& entry : mAdornments) {
      if (entry.adornment != adornment || (data != nullptr && entry.data.get() != data)) continue;
      if (drawPriority != nullptr) *drawPriority = entry.priority;
      return kTrue;
    }
    return kFalse;
  }
  void AddAdornment(ClassID adornment, ITextAdornmentData* data, Text::DrawPriority drawPriority) override {
    if (!adornment.IsValid()) return;
    // InterfacePtr takes over a reference rather than adding one, hence the AddRef before the
    // pointer is wrapped. Duplicates are not refused here; AttachAttributeAdornments checks with
    // HasAdornment first.
    if (data != nullptr) data->AddRef();
    mAdornments.push_back({adornment, InterfacePtr<ITextAdornmentData>(data), drawPriority});
  }
  int32 GetAdornmentCount() const override { return static_cast<int32>(mAdornments.size()); }
  ClassID GetNthAdornmentClass(int32 n) const override { return Valid(n) ? At(n).adornment : kInvalidClass; }
  Text::DrawPriority GetNthAdornmentPriority(int32 n) const override { return Valid(n) ? At(n).priority : 0; }
  // The pointer is borrowed: no reference is added, so the caller must not release it.
  ITextAdornmentData* GetNthAdornmentData(int32 n) const override { return Valid(n) ? At(n).data.get() : nullptr; }

  // Glyph i shows character mGlyphChars[i]; paragraph ends show none.
  int32 GlyphCount() const { return static_cast<int32>(mGlyphChars.size()); }
  // The position is measured from the run's left edge. Add GetXPosition to get the place on the
  // pasteboard.
  PMReal GlyphX(int32 glyph) const { return glyph >= 0 && glyph < GlyphCount() ? mGlyphX[glyph] : 0.0; }
  PMReal Width() const { return mWidth; }
  PMRect Bounds() const;
  WideString GlyphText() const {
    WideString text;
    for (int32 c : mGlyphChars) text.Append(UTF32TextChar(static_cast<uint32>(mChars[static_cast<size_t>(c)])));
    return text;
  }
  // Offsets count from the start of the run, not of the story. In a run holding two letters and a
  // paragraph end, offset 1 and count 2 give first 1 and glyphs 1, since the paragraph end has no
  // glyph. When nothing matches, first is -1 and glyphs is 0.
  void CharacterToGlyphs(int32 offset, int32 count, int32* first, int32* glyphs) const {
    int32 found = -1, n = 0;
    for (int32 g = 0; g < GlyphCount(); ++g) {
      if (mGlyphChars[g] >= offset && mGlyphChars[g] < offset + count) {
        if (found < 0) found = g;
        ++n;
      }
    }
    if (first != nullptr) *first = found;
    if (glyphs != nullptr) *glyphs = n;
  }

  TextIndex mStart = 0;
  std::u32string mChars;
  // Indices into mChars, so they stay right when text before the run grows and mStart moves.
  std::vector<int32> mGlyphChars;
  std::vector<PMReal> mGlyphX;
  PMReal mX = 0.0;  // from the line's left edge
  PMReal mWidth = 0.0;
  WaxLine* mLine = nullptr;  // the line owns the run; it clears this as it goes

 private:
  bool Valid(int32 n) const { return n >= 0 && n < GetAdornmentCount(); }
  const Adornment& At(int32 n) const { return mAdornments[static_cast<size_t>(n)]; }
  std::vector<Adornment> mAdornments;
};

WaxRun* RunImpl(const IPMUnknown* face) {
  // The cast down relies on WaxRun being the class behind IID_IWAXRUN. The glyph and shape
  // interfaces use this to reach the run on their own boss.
  IPMUnknown* run = face->QueryInterface(IID_IWAXRUN);
  if (run == nullptr) return nullptr;
  run->Release();  // the run lives as long as the boss that asks
  return static_cast<WaxRun*>(static_cast<IWaxRun*>(run));
}

class WaxLine : public CPMUnknown<IWaxLine> {
 public:
  explicit WaxLine(IPMUnknown* boss) : CPMUnknown<IWaxLine>(boss) {}
  ~WaxLine() override {
    // A caller may still hold a run after its line has gone. With mLine cleared, QueryWaxLine
    // returns null and the run's bounds fall back to a line at the origin, instead of following a
    // dangling pointer.
    for (auto& run : mRuns) RunImpl(run)->mLine = nullptr;
  }

  TextIndex GetTextIndex() const override { return mStart; }
  int32 GetTextSpan() const override { return mSpan; }
  int32 GetRunCount() const override { return static_cast<int32>(mRuns.size()); }
  IWaxRun* QueryRun(int32 index) const override {
    if (index < 0 || index >= GetRunCount()) return nullptr;
    IWaxRun* run = mRuns[static_cast<size_t>(index)].get();
    // The reference added here belongs to the caller, as with the other Query methods.
    run->AddRef();
    return run;
  }
  ITextModel* QueryTextModel() const override {
    // IsLive has to come first: a line can outlive its database, and mDataBase may only be
    // followed once that is known not to be the case.
    if (!DataBase::IsLive(mDataBase) || !mDataBase->IsValidUID(mStory)) return nullptr;
    return static_cast<ITextModel*>(mDataBase->Instantiate(mStory, IID_ITEXTMODEL));
  }
  UID GetFrameUID() const override { return mFrame; }

  // The line on the pasteboard: its frame's width, at its place in the frame.
  PMRect Bounds() const {
    // In frame coordinates, the third line of a frame has top 24 and bottom 36. The frame's matrix
    // then carries this to the pasteboard on each call, so a moved frame moves its lines without
    // recomposing.
    PMRect inner(0.0, mTop, mWidth, mTop + kLineHeight);
    // A line kept after its document closed keeps its last place in its frame.
    if (!DataBase::IsLive(mDataBase) || mFrame == kInvalidUID) return inner;
    InterfacePtr<ITransform> transform(mDataBase, mFrame, IID_ITRANSFORM);
    return InnerToPasteboardMatrix(transform).Transform(inner);
  }
  void Shift(int32 delta) {
    mStart += delta;
    // The runs store story positions of their own and must move by the same amount as the line, or
    // owned items and attributes would be looked up in the wrong place.
    for (auto& run : mRuns) RunImpl(run)->mStart += delta;
  }

  // Not owned, and possibly gone; test it with IsLive before use.
  IDataBase* mDataBase = nullptr;
  UID mStory;
  // kInvalidUID means the line is overset: it exists and can be queried, but Draw skips it.
  UID mFrame;
  TextIndex mStart = 0;
  int32 mSpan = 0;
  PMReal mTop = 0.0;
  PMReal mWidth = 0.0;
  std::vector<InterfacePtr<IWaxRun>> mRuns;
};

PMReal WaxRun::GetXPosition() const { return (mLine != nullptr ? mLine->Bounds().Left() : 0.0) + mX; }

IWaxLine* WaxRun::QueryWaxLine() const {
  if (mLine == nullptr) return nullptr;
  // mLine is a plain pointer, since a counted one would make line and run keep each other alive.
  // The reference is added only for the caller.
  mLine->AddRef();
  return mLine;
}

PMRect WaxRun::Bounds() const {
  // Height comes from the line and width from the run, so runs side by side share top and bottom.
  const PMRect line = mLine != nullptr ? mLine->Bounds() : PMRect(0.0, 0.0, 0.0, kLineHeight);
  return PMRect(line.Left() + mX, line.Top(), line.Left() + mX + mWidth, line.Bottom());
}

// Holds no state of its own: each call goes to the WaxRun on the same boss, so the answers follow
// the run as it is being built.
class WaxGlyphs : public CPMUnknown<IWaxGlyphs> {
 public:
  explicit WaxGlyphs(IPMUnknown* boss) : CPMUnknown<IWaxGlyphs>(boss) {}
  int32 GetGlyphCount() const override { return RunImpl(this)->GlyphCount(); }
  void CharacterToGlyphs(int32 offset, int32 count, int32* first, int32* glyphs) const override {
    RunImpl(this)->CharacterToGlyphs(offset, count, first, glyphs);
  }
  PMReal GetGlyphXPosition(int32 glyph) const override { return RunImpl(this)->GlyphX(glyph); }
  PMReal GetWidth() const override { return RunImpl(this)->Width(); }
};

class WaxRenderData : public CPMUnknown<IWaxRenderData> {
 public:
  explicit WaxRenderData(IPMUnknown* boss) : CPMUnknown<IWaxRenderData>(boss) {}
  PMReal GetPointSize() const override { return kPointSize; }
};

class WaxRunShape : public CPMUnknown<IWaxRunShape> {
 public:
  explicit WaxRunShape(IPMUnknown* boss) : CPMUnknown<IWaxRunShape>(boss) {}
  PMRect GetBounds() const override { return RunImpl(this)->Bounds(); }
};

class WaxLineShape : public CPMUnknown<IWaxLineShape> {
 public:
  explicit WaxLineShape(IPMUnknown* boss) : CPMUnknown<IWaxLineShape>(boss) {}
  PMRect GetBounds() const override {
    IPMUnknown* line = QueryInterface(IID_IWAXLINE);
    if (line == nullptr) return PMRect();
    // Only the reference from the query is given back; the line stays alive because this shape is
    // part of the same boss.
    line->Release();
    return static_cast<WaxLine*>(static_cast<IWaxLine*>(line))->Bounds();
  }
};

class DrawingStyle : public CPMUnknown<IDrawingStyle> {
 public:
  explicit DrawingStyle(IPMUnknown* boss) : CPMUnknown<IDrawingStyle>(boss) {}
  void AddTextAdornment(const ClassID& attribute, const ClassID& adornment, ITextAdornmentData* data) override {
    if (data != nullptr) data->AddRef();
    InterfacePtr<ITextAdornmentData> held(data);
    for (Entry& entry : mEntries) {
      // There is one entry per attribute: a second call for the same attribute replaces adornment
      // and data but keeps the entry's place in the order.
      if (entry.attribute != attribute) continue;
      entry.adornment = adornment;
      entry.data = held;
      return;
    }
    mEntries.push_back({attribute, adornment, held});
  }
  int32 GetTextAdornmentCount() const override { return static_cast<int32>(mEntries.size()); }
  ClassID GetNthTextAdornmentAttribute(int32 n) const override { return Valid(n) ? At(n).attribute : kInvalidClass; }
  ClassID GetNthTextAdornment(int32 n) const override { return Valid(n) ? At(n).adornment : kInvalidClass; }
  ITextAdornmentData* GetNthTextAdornmentData(int32 n) const override { return Valid(n) ? At(n).data.get() : nullptr; }

 private:
  struct Entry {
    ClassID attribute;
    ClassID adornment;
    InterfacePtr<ITextAdornmentData> data;
  };
  bool Valid(int32 n) const { return n >= 0 && n < GetTextAdornmentCount(); }
  const Entry& At(int32 n) const { return mEntries[static_cast<size_t>(n)]; }
  std::vector<Entry> mEntries;
};

class CompositionStyle : public CPMUnknown<ICompositionStyle> {
 public:
  explicit CompositionStyle(IPMUnknown* boss) : CPMUnknown<ICompositionStyle>(boss) {}
  PMReal GetPointSize() const override { return kPointSize; }
};

// Every attribute of the run's text tells the drawing style what it is drawn with; the run carries the
// adornments they name, each once, at the adornment's own priority.
void AttachAttributeAdornments(const AttributeBossList* attributes, IWaxRun* run) {
  if (attributes == nullptr || attributes->CountBosses() == 0) return;
  InterfacePtr<IDrawingStyle> drawing(static_cast<IDrawingStyle*>(CreateObject(kDrawingStyleBoss, IID_IDRAWINGSTYLE)));
  InterfacePtr<ICompositionStyle> composition(drawing, IID_ICOMPOSITIONSTYLE);
  if (!drawing) return;
  for (int32 n = 0; n < attributes->CountBosses(); ++n) {
    // Attributes without a composition report are passed over. Those with one are told in list
    // order, which fixes the order of the adornments collected below.
    InterfacePtr<IAttrReport> report(static_cast<IAttrReport*>(attributes->QueryBossN(n, IID_IATTRREPORT)));
    if (report) report->TellComposition(composition, drawing);
  }
  for (int32 n = 0; n < drawing->GetTextAdornmentCount(); ++n) {
    const ClassID adornmentClass = drawing->GetNthTextAdornment(n);
    ITextAdornmentData* data = drawing->GetNthTextAdornmentData(n);
    // Two attributes can name the same adornment with the same data, and the run then takes it
    // once. The same class with another data object is added as a further adornment.
    if (!adornmentClass.IsValid() || run->HasAdornment(adornmentClass, data, nullptr)) continue;
    // The adornment is created here only to ask its priority. The run stores the class and the
    // number, and Draw creates the adornment again.
    InterfacePtr<ITextAdornment> adornment(
        static_cast<ITextAdornment*>(CreateObject(adornmentClass, IID_ITEXTADORNMENT)));
    if (adornment) run->AddAdornment(adornmentClass, data, adornment->GetDrawPriority());
  }
}

// What a paragraph was laid out from: when none of it changed, its lines stay as they are.
struct ParagraphKey {
  std::u32string text;
  // Offsets count from the paragraph's start, so typing in an earlier paragraph leaves this key
  // equal and the lines can be kept.
  std::vector<std::pair<int32, UID>> owned;               // offset in the paragraph, item
  std::vector<std::pair<int32, AttributeBossList>> runs;  // length, attributes
  // Part of the key because line breaks depend on it: the same text in a frame of another width
  // has to be laid out again.
  PMReal width = 0.0;
  bool operator==(const ParagraphKey& o) const {
    return text == o.text && owned == o.owned && runs == o.runs && width == o.width;
  }
};

struct Paragraph {
  ParagraphKey key;
  // The story position the lines were last set to. Recompose subtracts it from the new start to
  // learn how far to shift them.
  TextIndex start = 0;
  std::vector<InterfacePtr<IWaxLine>> lines;
};

WaxLine* LineImpl(const InterfacePtr<IWaxLine>& line) { return static_cast<WaxLine*>(line.get()); }

class WaxStrand : public CPMUnknown<IWaxStrand> {
 public:
  explicit WaxStrand(IPMUnknown* boss) : CPMUnknown<IWaxStrand>(boss) {}

  int32 Recompose() override;
  // Without old paragraphs there is no key to match, so the next Recompose lays everything out.
  // Until then the strand has no lines.
  void InvalidateAll() override { mParagraphs.clear(); }
  int32 GetLineCount() const override {
    int32 count = 0;
    for (const Paragraph& p : mParagraphs) count += static_cast<int32>(p.lines.size());
    return count;
  }
  IWaxLine* QueryLine(int32 index) const override {
    for (const Paragraph& p : mParagraphs) {
      // The index is reduced by each paragraph passed. With paragraphs of 2 and 3 lines, index 3
      // becomes 1 in the second paragraph, which is its second line.
      if (index < static_cast<int32>(p.lines.size())) {
        if (index < 0) return nullptr;
        IWaxLine* line = p.lines[static_cast<size_t>(index)].get();
        line->AddRef();
        return line;
      }
      index -= static_cast<int32>(p.lines.size());
    }
    return nullptr;
  }
  IWaxLine* QueryLineAt(TextIndex index) const override {
    for (const Paragraph& p : mParagraphs) {
      for (const auto& line : p.lines) {
        // Ranges are half open, so a position on a line break belongs to the later line, and the
        // position after the last character has no line.
        if (index >= line->GetTextIndex() && index < line->GetTextIndex() + line->GetTextSpan()) {
          line->AddRef();
          return line.get();
        }
      }
    }
    return nullptr;
  }
  void Draw(GraphicsData* graphicsData, int32 drawFlags) override;

 private:
  struct Frame {
    UID uid;
    PMReal width;
    PMReal height;
  };
  ParagraphKey KeyOf(TextModel* model, TextIndex start, TextIndex end, PMReal width) const;
  Paragraph Layout(TextModel* model, TextIndex start, TextIndex end, ParagraphKey key) const;
  std::vector<Frame> Frames() const;

  std::vector<Paragraph> mParagraphs;
  // Set while Recompose runs, including the time when owned items are told.
  bool mComposing = false;
};

std::vector<WaxStrand::Frame> WaxStrand::Frames() const {
  std::vector<Frame> frames;
  InterfacePtr<IFrameList> frameList(this, IID_IFRAMELIST);
  IDataBase* db = ::GetDataBase(this);
  // A story without a frame list yields no frames. Its text is still composed, at kUnboundedWidth,
  // and all of it is overset.
  if (!frameList || db == nullptr) return frames;
  for (int32 i = 0; i < frameList->GetFrameCount(); ++i) {
    InterfacePtr<IGeometry> geometry(db, frameList->GetNthFrameUID(i), IID_IGEOMETRY);
    if (!geometry) continue;  // a frame deleted since it was threaded
    const PMRect bounds = geometry->GetPathBoundingBox();
    frames.push_back({frameList->GetNthFrameUID(i), bounds.Width(), bounds.Height()});
  }
  return frames;
}

ParagraphKey WaxStrand::KeyOf(TextModel* model, TextIndex start, TextIndex end, PMReal width) const {
  ParagraphKey key;
  key.width = width;
  for (TextIndex i = start; i < end; ++i) key.text.push_back(static_cast<char32_t>(model->GetChar(i).GetValue()));
  for (const auto& item : model->GetOwnedItems(start, end - start))
    key.owned.emplace_back(item.first - start, item.second);
  TextIndex runStart = 0;
  // Run lengths cover the story from its start, so each run is clipped to the paragraph. With runs
  // of 5 and 10 characters and a paragraph from 3 to 9, the key gets lengths 2 and 4.
  for (int32 length : model->GetRunLengths()) {
    const TextIndex runEnd = runStart + length;
    const TextIndex from = std::max(runStart, start), to = std::min(runEnd, end);
    if (from < to) {
      const AttributeBossList* attributes = model->GetAttributesAt(from);
      // The key stores a list by value, not the model's pointer, because it is compared again in a
      // later Recompose.
      key.runs.emplace_back(to - from, attributes != nullptr ? *attributes : AttributeBossList());
    }
    runStart = runEnd;
  }
  return key;
}

Paragraph WaxStrand::Layout(TextModel* model, TextIndex start, TextIndex end, ParagraphKey key) const {
  Paragraph paragraph;
  paragraph.start = start;
  // Runs break where the attributes change, lines where the next glyph would not fit.
  std::vector<TextIndex> breaks;
  TextIndex at = start;
  // Turns lengths into positions: start 3 with lengths 2 and 4 gives breaks at 5 and 9. The last
  // break is the paragraph's end, which the loop below does not reach.
  for (const auto& run : key.runs) breaks.push_back(at += run.first);
  auto newLine = [&](TextIndex lineStart) {
    InterfacePtr<IWaxLine> line(static_cast<IWaxLine*>(CreateObject(kWaxLineBoss, IID_IWAXLINE)));
    WaxLine* impl = LineImpl(line);
    // Frame and top are left unset here. Recompose gives them to new and kept lines alike, since
    // they depend on the lines above.
    impl->mDataBase = ::GetDataBase(this);
    impl->mStory = ::GetUID(this);
    impl->mStart = lineStart;
    impl->mWidth = key.width;
    paragraph.lines.push_back(line);
    return impl;
  };
  WaxLine* line = nullptr;
  WaxRun* run = nullptr;
  PMReal lineWidth = 0.0;
  for (TextIndex i = start; i < end; ++i) {
    const UTF32TextChar c = model->GetChar(i);
    const PMReal advance = IsParagraphEnd(c) || IsZeroWidth(c) ? 0.0 : kGlyphWidth;
    // In a width of 20, three glyphs take 18 and the fourth would make 24, so it starts a new
    // line. The test on lineWidth keeps zero-width characters at a line's start together with the
    // first glyph, and the one on advance keeps a paragraph end on its line even where the frame
    // is narrower than one glyph.
    if (line == nullptr || (lineWidth + advance > key.width && lineWidth > 0.0 && advance > 0.0)) {
      line = newLine(i);
      // A run belongs to one line, so a new line forces a new run even where the attributes go on
      // unchanged.
      run = nullptr;
      lineWidth = 0.0;
    }
    if (run == nullptr || std::find(breaks.begin(), breaks.end(), i) != breaks.end()) {
      InterfacePtr<IWaxRun> face(static_cast<IWaxRun*>(CreateObject(kWaxRunBoss, IID_IWAXRUN)));
      run = static_cast<WaxRun*>(face.get());
      run->mStart = i;
      run->mX = lineWidth;
      run->mLine = line;
      line->mRuns.push_back(face);
      AttachAttributeAdornments(model->GetAttributesAt(i), face);
    }
    if (!IsParagraphEnd(c)) {
      // This must come before mChars grows: the size is then the index of the character about to
      // be added, and mWidth is still the glyph's left edge.
      run->mGlyphChars.push_back(static_cast<int32>(run->mChars.size()));
      run->mGlyphX.push_back(run->mWidth);
    }
    run->mChars.push_back(static_cast<char32_t>(c.GetValue()));
    run->mWidth += advance;
    lineWidth += advance;
    // The span counts characters, not glyphs, and so includes the paragraph end. Lines therefore
    // cover the text without gaps.
    line->mSpan = i + 1 - line->mStart;
  }
  // Moved last, because the loop and newLine read the key's width up to this point.
  paragraph.key = std::move(key);
  return paragraph;
}

int32 WaxStrand::Recompose() {
  // Owned items may change the story while they are told; their changes wait for the next pass.
  if (mComposing) return 0;
  InterfacePtr<ITextModel> face(this, IID_ITEXTMODEL);
  // The strand has to sit on the story's boss, where the text model is found.
  if (!face) return 0;
  auto* model = static_cast<TextModel*>(face.get());
  mComposing = true;
  const std::vector<Frame> frames = Frames();

  std::vector<Paragraph> composed;
  std::vector<size_t> rebuilt;
  // The search for old paragraphs only goes forward from here, so no old paragraph is used twice
  // and kept ones stay in their order.
  size_t nextOld = 0;
  size_t frame = 0;
  PMReal top = 0.0;
  const TextIndex total = model->TotalLength();
  for (TextIndex start = 0; start < total;) {
    TextIndex end = start;
    while (end < total && !IsParagraphEnd(model->GetChar(end))) ++end;
    // Takes the paragraph end into the paragraph. Text of two letters, a paragraph end and two
    // letters gives 0 to 3 and 3 to 5; the minimum covers a last paragraph without an end
    // character.
    end = std::min(end + 1, total);
    const PMReal width = frame < frames.size() ? frames[frame].width : kUnboundedWidth;
    ParagraphKey key = KeyOf(model, start, end, width);
    // A deleted paragraph is skipped by the search. An inserted one finds no match and leaves
    // nextOld alone, so the paragraphs after it can still match.
    size_t match = nextOld;
    while (match < mParagraphs.size() && !(mParagraphs[match].key == key)) ++match;
    if (match < mParagraphs.size()) {
      Paragraph kept = std::move(mParagraphs[match]);
      // If 4 characters were typed earlier in the story, the difference is 4 and the kept lines
      // and runs move up by it.
      for (auto& line : kept.lines) LineImpl(line)->Shift(start - kept.start);
      kept.start = start;
      composed.push_back(std::move(kept));
      nextOld = match + 1;
    } else {
      composed.push_back(Layout(model, start, end, std::move(key)));
      // An index is noted rather than a pointer, because composed may move its elements as it
      // grows.
      rebuilt.push_back(composed.size() - 1);
    }
    // Lines fill a frame from the top and go on in the next; what fits no frame is overset.
    for (auto& line : composed.back().lines) {
      WaxLine* impl = LineImpl(line);
      // In a frame 30 high, lines at 0 and 12 fit, but a third would end at 36 and goes to the
      // next frame. The test on top lets a frame lower than one line still take a line, so text
      // does not run past it.
      if (frame < frames.size() && top > 0.0 && top + kLineHeight > frames[frame].height) {
        ++frame;
        top = 0.0;
      }
      impl->mFrame = frame < frames.size() ? frames[frame].uid : kInvalidUID;
      impl->mTop = top;
      top += kLineHeight;
    }
    start = end;
  }
  // Old paragraphs that found no match are dropped here, and the strand's references to their
  // lines with them.
  mParagraphs = std::move(composed);

  IDataBase* db = ::GetDataBase(this);
  for (const Frame& f : frames) {
    TextIndex first = -1, last = -1;
    for (const Paragraph& p : mParagraphs) {
      for (const auto& line : p.lines) {
        if (line->GetFrameUID() != f.uid) continue;
        // Lines are walked in text order, so the first hit gives the start and the last one the
        // end. Lines covering 10 to 22 and 22 to 30 give start 10 and span 20.
        if (first < 0) first = line->GetTextIndex();
        last = line->GetTextIndex() + line->GetTextSpan();
      }
    }
    InterfacePtr<IMultiColumnTextFrame> text(db, f.uid, IID_IMULTICOLUMNTEXTFRAME);
    // A frame that received no line gets the end of the story and span 0, which overwrites a range
    // left from the previous composition.
    if (text) text->SetTextRange(first < 0 ? total : first, first < 0 ? 0 : last - first);
  }

  // Told last, so that an item finds the whole new composition in place.
  for (size_t index : rebuilt) {
    const std::vector<InterfacePtr<IWaxLine>> lines = mParagraphs[index].lines;
    for (const auto& line : lines) {
      for (int32 r = 0; r < line->GetRunCount(); ++r) {
        InterfacePtr<IWaxRun> run(line->QueryRun(r));
        // Asked run by run, so an item is told together with the line and run that hold its
        // character. Items in kept paragraphs are not told, even if their lines moved.
        for (const auto& item : model->GetOwnedItems(run->GetTextIndex(), run->GetCharCount())) {
          InterfacePtr<IOwnedItem> owned(db, item.second, IID_IOWNEDITEM);
          if (owned) owned->Rebuilt(model, nullptr, line, run, run->GetTextIndex(), run->GetCharCount());
        }
      }
    }
  }
  mComposing = false;
  // The number of paragraphs laid out anew, not of lines. It is 0 when nothing changed and also
  // when the call came in during a composition.
  return static_cast<int32>(rebuilt.size());
}

void WaxStrand::Draw(GraphicsData* graphicsData, int32 drawFlags) {
  IGraphicsPort* port = graphicsData != nullptr ? graphicsData->GetGraphicsPort() : nullptr;
  if (port == nullptr) return;
  const Text::DrawPriority textPass = Text::ToDrawPriority(Text::kTAPassPriText);
  for (const Paragraph& p : mParagraphs) {
    for (const auto& line : p.lines) {
      if (line->GetFrameUID() == kInvalidUID) continue;
      for (int32 r = 0; r < line->GetRunCount(); ++r) {
        InterfacePtr<IWaxRun> run(line->QueryRun(r));
        InterfacePtr<IWaxGlyphs> glyphs(run, IID_IWAXGLYPHS);
        InterfacePtr<IWaxRenderData> render(run, IID_IWAXRENDERDATA);
        // Sorts indices, not adornments, so the run stays as it is. The stable sort lets
        // adornments of equal priority draw in the order they were attached.
        std::vector<int32> order(static_cast<size_t>(run->GetAdornmentCount()));
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32>(i);
        std::stable_sort(order.begin(), order.end(), [&](int32 a, int32 b) {
          return run->GetNthAdornmentPriority(a) < run->GetNthAdornmentPriority(b);
        });
        auto drawAdornment = [&](int32 n) {
          InterfacePtr<ITextAdornment> adornment(
              static_cast<ITextAdornment*>(CreateObject(run->GetNthAdornmentClass(n), IID_ITEXTADORNMENT)));
          if (adornment) adornment->Draw(graphicsData, drawFlags, run, render, glyphs, run->GetNthAdornmentData(n));
        };
        size_t next = 0;
        // The text pass is 0 in fixed point. A background priority of -16384 becomes -1073741824
        // and draws before the glyphs; a priority equal to the text pass is not smaller and draws
        // after them. The counter next carries over, so no adornment is drawn twice.
        for (; next < order.size() && run->GetNthAdornmentPriority(order[next]) < textPass; ++next) {
          drawAdornment(order[next]);
        }
        WaxRun* impl = RunImpl(run);
        // A run holding just a paragraph end shows no text, but its adornments are still drawn.
        if (impl->GlyphCount() > 0) {
          // The text is placed a quarter of the line height, 3 units, above the bottom: a line
          // whose bottom is at 36 shows its text at 33.
          port->show(run->GetXPosition(), impl->Bounds().Bottom() - kLineHeight * 0.25, impl->GlyphText());
        }
        for (; next < order.size(); ++next) drawAdornment(order[next]);
      }
    }
  }
}

}  // namespace

// Registers these classes with the plain macro, not the persistent one used for frames and
// spreads: none of them has a ReadWrite. Composition is thus not saved, and a loaded story has no
// lines until Recompose has run.
void AddWaxFactories(FactoryRegistry& factories) {
  factories.Register(CREATE_PMINTERFACE(WaxStrand, kWaxStrandImpl));
  factories.Register(CREATE_PMINTERFACE(WaxLine, kWaxLineImpl));
  factories.Register(CREATE_PMINTERFACE(WaxLineShape, kWaxLineShapeImpl));
  factories.Register(CREATE_PMINTERFACE(WaxRun, kWaxRunImpl));
  factories.Register(CREATE_PMINTERFACE(WaxGlyphs, kWaxGlyphsImpl));
  factories.Register(CREATE_PMINTERFACE(WaxRenderData, kWaxRenderDataImpl));
  factories.Register(CREATE_PMINTERFACE(WaxRunShape, kWaxRunShapeImpl));
  factories.Register(CREATE_PMINTERFACE(DrawingStyle, kDrawingStyleImpl));
  factories.Register(CREATE_PMINTERFACE(CompositionStyle, kCompositionStyleImpl));
}
