#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/layout/GraphicsData.h"
#include "host/layout/IDrawingStyle.h"
#include "host/layout/IFrameList.h"
#include "host/layout/IFrameUtils.h"
#include "host/layout/IGraphicsPort.h"
#include "host/layout/IGraphicsPortRecord.h"
#include "host/layout/ILayoutUtils.h"
#include "host/layout/IMultiColumnTextFrame.h"
#include "host/layout/ITextAdornment.h"
#include "host/layout/ITransform.h"
#include "host/layout/IWaxGlyphs.h"
#include "host/layout/IWaxLine.h"
#include "host/layout/IWaxRun.h"
#include "host/layout/IWaxRunShape.h"
#include "host/layout/IWaxStrand.h"
#include "host/layout/LayoutIDs.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/UtilsBoss.h"
#include "host/text/COwnedItem.h"
#include "host/text/IAttrReport.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "host/text/TextModel.h"

namespace {

// ClassID and ImplementationID are separate kinds of id, so a boss and the implementation behind
// it can share a number, as 0x5F1 does here. The numbers go into process-wide registries and must
// not meet those of other classes.
constexpr ClassID kWatchedItemBoss(0x5F1);
constexpr ClassID kForegroundMarkBoss(0x5F2);
constexpr ClassID kBackgroundMarkBoss(0x5F3);
constexpr ClassID kMarkedAttrBoss(0x5F6);
constexpr ImplementationID kMarkedAttrReportImpl(0x5F6);
constexpr ImplementationID kWatchedItemImpl(0x5F1);
constexpr ImplementationID kForegroundMarkImpl(0x5F2);
constexpr ImplementationID kBackgroundMarkImpl(0x5F3);

// One call to WatchedItem::Rebuilt, copied out as plain values, so that a test can still check it
// after a later Recompose has replaced the run.
struct RebuiltCall {
  UID item;
  TextIndex runStart;
  int32 runLength;
  // Read before the call adds the mark, so false shows that the run was new and not reused.
  bool16 hadMark;
};
// Global because the items are created from their ClassID and the tests hold only UIDs, with no
// way to hand them a list. The fixture's constructor empties it; a test that recomposes several
// times clears it to see one pass at a time.
std::vector<RebuiltCall> gRebuilt;

// An owned item that marks its run the way a plug-in's marker does: once per run, on every rebuild.
class WatchedItem : public COwnedItem {
 public:
  explicit WatchedItem(IPMUnknown* boss) : COwnedItem(boss) {}
  // The state of the mark is taken first, then recorded, then changed. The check before
  // AddAdornment also keeps a second item in the same run from adding the mark twice.
  void Rebuilt(ITextModel*, IParcelList*, IWaxLine*, IWaxRun* run, int32, int32) override {
    const bool16 hadMark = run->HasAdornment(kForegroundMarkBoss, nullptr, nullptr);
    gRebuilt.push_back({::GetUID(this), run->GetTextIndex(), run->GetCharCount(), hadMark});
    if (!hadMark) run->AddAdornment(kForegroundMarkBoss, nullptr, Text::ToDrawPriority(Text::kTAPassPriForeground));
  }
};

// Adornments that say on the port where they were drawn, and with which flags.
template <int Kind>
class Mark : public CPMUnknown<ITextAdornment> {
 public:
  explicit Mark(IPMUnknown* boss) : CPMUnknown<ITextAdornment>(boss) {}
  // Where a test depends on the drawing order, the priority that counts is the one handed to
  // AddAdornment.
  Text::DrawPriority GetDrawPriority() override { return 0; }
  void GetInkBounds(PMRect*, const PMRect&, IWaxRun*, IWaxRenderData*, IWaxGlyphs*, ITextAdornmentData*) override {}
  // Kind goes out as the line join and the flags as the line cap, so the recorded port calls tell
  // which adornment drew and what it was passed. The line then runs from the top left of the run
  // to its bottom right.
  void Draw(GraphicsData* gd, int32 flags, IWaxRun* run, IWaxRenderData*, IWaxGlyphs* glyphs,
            ITextAdornmentData*) override {
    IGraphicsPort* port = gd->GetGraphicsPort();
    port->setlinejoin(Kind);
    port->setlinecap(flags);
    InterfacePtr<IWaxRunShape> shape(glyphs, IID_IWAXRUNSHAPE);
    port->moveto(run->GetXPosition(), shape->GetBounds().Top());
    port->lineto(run->GetXPosition() + glyphs->GetWidth(), shape->GetBounds().Bottom());
  }
  // The marks are added with nullptr as their data, so a split has nothing to divide between the
  // two runs.
  ITextAdornmentData* SplitAt(int32, IWaxRun*, IWaxRun*, ITextAdornmentData*) override { return nullptr; }
};

// An attribute that asks for the background mark while its value is above 0, as a plug-in's marking
// attribute asks for its underline.
class MarkedAttrReport : public CPMUnknown<IAttrReport> {
 public:
  explicit MarkedAttrReport(IPMUnknown* boss) : CPMUnknown<IAttrReport>(boss) {}
  bool16 IsParagraphAttribute() const override { return kFalse; }
  bool16 LastsThroughStyleChange() const override { return kTrue; }
  bool16 AutomaticContinuation() const override { return kFalse; }
  bool16 CanBeInStyle() const override { return kFalse; }
  int32 RequiresRecomposition() const override { return 2; }
  // The value comes from the ITextAttrInt16 on the same boss, which is why kMarkedAttrBoss carries
  // both interfaces. A value of 0 hands over kInvalidClass, and the run must then end up with no
  // adornment at all.
  void TellComposition(ICompositionStyle*, IDrawingStyle* drawing) const override {
    InterfacePtr<ITextAttrInt16> value(this, IID_ITEXTATTRINT16);
    drawing->AddTextAdornment(kMarkedAttrBoss, value->Get() > 0 ? kBackgroundMarkBoss : kInvalidClass, nullptr);
  }
  void AppendDescription(PMString*, IDataBase*, const AttributeBossList*) const override {}
};

struct CompositionFixture : testing::Test {
  static void SetUpTestSuite() {
    ClassRegistry& classes = ClassRegistry::Instance();
    // The registries outlive the suite, so a second pass in the same process, as with
    // --gtest_repeat, must not register everything again.
    if (classes.IsDefined(kWatchedItemBoss)) return;
    FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(WatchedItem, kWatchedItemImpl));
    FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(Mark<1>, kForegroundMarkImpl));
    FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(Mark<2>, kBackgroundMarkImpl));
    FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(MarkedAttrReport, kMarkedAttrReportImpl));
    classes.DefineClass(kMarkedAttrBoss, "kMarkedAttrBoss");
    classes.AddInterface(kMarkedAttrBoss, IID_ITEXTATTRINT16, kTextAttrInt16Impl);
    classes.AddInterface(kMarkedAttrBoss, IID_IATTRREPORT, kMarkedAttrReportImpl);
    classes.DefineClass(kWatchedItemBoss, "kWatchedItemBoss");
    classes.AddInterface(kWatchedItemBoss, IID_IOWNEDITEM, kWatchedItemImpl);
    classes.DefineClass(kForegroundMarkBoss, "kForegroundMarkBoss");
    classes.AddInterface(kForegroundMarkBoss, IID_ITEXTADORNMENT, kForegroundMarkImpl);
    classes.DefineClass(kBackgroundMarkBoss, "kBackgroundMarkBoss");
    classes.AddInterface(kBackgroundMarkBoss, IID_ITEXTADORNMENT, kBackgroundMarkImpl);
  }

  // Members are initialised in the order they are declared, and the later ones use the earlier: db
  // needs document, the story's interfaces need db and story, and spread needs layout. Keep that
  // order when adding to them.
  IDocument* document = DocumentUtils::NewDocument("composition");
  IDataBase* db = ::GetDataBase(document);
  InterfacePtr<ILayoutUtils> layout{static_cast<ILayoutUtils*>(UtilsBoss::QueryUtils(IID_ILAYOUTUTILS))};
  UID story = db->NewUID(kTextStoryBoss);
  InterfacePtr<ITextModel> textModel{db, story, IID_ITEXTMODEL};
  InterfacePtr<IWaxStrand> wax{db, story, IID_IWAXSTRAND};
  UID spread = layout->NewSpread(db, 1, 200.0, 200.0);

  CompositionFixture() { gRebuilt.clear(); }
  ~CompositionFixture() override { DocumentUtils::CloseDocument(document); }

  TextModel* Model() { return static_cast<TextModel*>(textModel.get()); }
  // ASSERT_EQ leaves only this helper when it fails; the calling test goes on.
  void Insert(TextIndex at, const char* text) { ASSERT_EQ(Model()->InsertText(at, WideString(text)), kSuccess); }
  // Makes a new item and ties it to the character at the given index, which in these tests is a
  // U+FEFF put there for it. EXPECT_EQ is used because ASSERT_EQ needs a function that returns
  // void.
  UID BindItem(TextIndex at) {
    const UID item = db->NewUID(kWatchedItemBoss);
    EXPECT_EQ(Model()->Bind(at, item), kSuccess);
    return item;
  }
  // Frames five glyphs wide and two lines high.
  UID Frame(PMReal left, PMReal top) {
    return layout->NewTextFrame(UIDRef(db, spread), PMRect(left, top, left + 30.0, top + 24.0), story);
  }
  std::string LineText(int32 index) {
    InterfacePtr<IWaxLine> line(wax->QueryLine(index));
    if (!line) return "<none>";
    return textModel->GetText(line->GetTextIndex(), line->GetTextSpan()).GetUTF8String();
  }
};

TEST_F(CompositionFixture, LinesFlowThroughTheStorysFrames) {
  ASSERT_TRUE(wax);
  Insert(0, "Hello world\rSecond");
  const UID first = Frame(10.0, 10.0);
  const UID second = Frame(100.0, 10.0);
  InterfacePtr<IFrameList> frames(db, story, IID_IFRAMELIST);
  ASSERT_EQ(frames->GetFrameCount(), 2);
  EXPECT_EQ(frames->GetNthFrameUID(1), second);

  // Recompose counts paragraphs, not lines: two are composed here, although they make five lines.
  EXPECT_EQ(wax->Recompose(), 2);
  // Lines break after five characters even inside a word, and the space counts as one of them. The
  // last line ends in \r although the inserted text does not, because the story has a paragraph
  // end of its own.
  const std::vector<std::string> lines = {"Hello", " worl", "d\r", "Secon", "d\r"};
  ASSERT_EQ(wax->GetLineCount(), static_cast<int32>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(LineText(static_cast<int32>(i)), lines[i]) << i;

  InterfacePtr<IMultiColumnTextFrame> a(db, first, IID_IMULTICOLUMNTEXTFRAME);
  InterfacePtr<IMultiColumnTextFrame> b(db, second, IID_IMULTICOLUMNTEXTFRAME);
  EXPECT_EQ(a->TextStart(), 0);
  // Two lines of five characters, 0 to 9. The second frame goes on at 10 with "d\r" and "Secon",
  // up to 16.
  EXPECT_EQ(a->TextSpan(), 10);
  EXPECT_EQ(b->TextStart(), 10);
  EXPECT_EQ(b->TextSpan(), 2 + 5) << "the second frame holds two lines, the rest is overset";
  EXPECT_EQ(layout->RecomposeDocument(db), 0) << "composed already";
  InterfacePtr<IWaxLine> overset(wax->QueryLine(4));
  // A line that fits in no frame still exists in the strand, but its frame is kInvalidUID, so code
  // that goes from a line to its frame must expect that.
  EXPECT_EQ(overset->GetFrameUID(), kInvalidUID);
  // QueryLineAt takes a text index, where QueryLine takes a line number. Index 11 is the \r of
  // "d\r", so this finds the third line, which starts at 10.
  InterfacePtr<IWaxLine> third(wax->QueryLineAt(11));
  EXPECT_EQ(third->GetFrameUID(), second);
  EXPECT_EQ(third->GetTextIndex(), 10);
}

TEST_F(CompositionFixture, ATextFrameIsThreadedIntoItsStoryAndUndoTakesItOut) {
  // With earlier steps cleared, the transaction around Frame is the one that Undo takes back
  // below.
  db->ClearUndo();
  db->BeginTransaction("frame");
  const UID area = Frame(10.0, 10.0);
  db->EndTransaction();
  ASSERT_NE(area, kInvalidUID);
  InterfacePtr<IFrameUtils> frames(static_cast<IFrameUtils*>(UtilsBoss::QueryUtils(IID_IFRAMEUTILS)));
  // NewTextFrame returns the UID of the object that holds the text columns. IsTextFrame is asked
  // about the page item, which GetPageItem finds from it.
  InterfacePtr<IPMUnknown> frame(db, layout->GetPageItem(UIDRef(db, area)), IID_IHIERARCHY);
  EXPECT_TRUE(frames->IsTextFrame(frame));
  InterfacePtr<IMultiColumnTextFrame> text(db, area, IID_IMULTICOLUMNTEXTFRAME);
  InterfacePtr<ITextModel> shown(text->QueryTextModel());
  EXPECT_EQ(shown.get(), textModel.get());
  EXPECT_EQ(layout->GetLayoutOrdinal(UIDRef(db, area)), 0);
  EXPECT_EQ(layout->NewTextFrame(UIDRef(db, spread), PMRect(0, 0, 10, 10), spread), kInvalidUID)
      << "a spread has no frame list";

  // Undo has to reverse both halves: the entry in the story's frame list and the frame object
  // itself.
  ASSERT_TRUE(db->Undo());
  InterfacePtr<IFrameList> list(db, story, IID_IFRAMELIST);
  EXPECT_EQ(list->GetFrameCount(), 0);
  EXPECT_FALSE(db->IsValidUID(area));
}

TEST_F(CompositionFixture, OwnedItemsInRebuiltRunsAreToldAndOnlyThose) {
  Frame(10.0, 10.0);
  // The literal is split because a hex escape takes in all hex digits that follow, so "\xBFb"
  // would read as a single escape. The paragraphs cover 0 to 3 and 4 to 7, and the story's own
  // paragraph end is at 8.
  Insert(0,
         "a\xEF\xBB\xBF"
         "b\rcd\xEF\xBB\xBF\r");  // U+FEFF at 1 and 6
  const UID first = BindItem(1);
  const UID second = BindItem(6);

  EXPECT_EQ(wax->Recompose(), 3) << "two paragraphs and the story's last, empty one";
  ASSERT_EQ(gRebuilt.size(), 2u);
  EXPECT_EQ(gRebuilt[0].item, first);
  // The item's character at 1 does not split the run, which covers the whole paragraph: a, U+FEFF,
  // b and \r.
  EXPECT_EQ(gRebuilt[0].runStart, 0);
  EXPECT_EQ(gRebuilt[0].runLength, 4);
  EXPECT_EQ(gRebuilt[1].item, second);

  gRebuilt.clear();
  EXPECT_EQ(wax->Recompose(), 0) << "nothing changed";
  EXPECT_TRUE(gRebuilt.empty());

  // Typing into the second paragraph rebuilds it alone; the first keeps its runs and their marks.
  Insert(5, "x");
  EXPECT_EQ(wax->Recompose(), 1);
  ASSERT_EQ(gRebuilt.size(), 1u);
  EXPECT_EQ(gRebuilt[0].item, second);
  EXPECT_FALSE(gRebuilt[0].hadMark) << "a rebuilt run starts bare";
  InterfacePtr<IWaxLine> kept(wax->QueryLineAt(1));
  InterfacePtr<IWaxRun> keptRun(kept->QueryRun(0));
  EXPECT_TRUE(keptRun->HasAdornment(kForegroundMarkBoss, nullptr, nullptr));

  // Text inserted before a paragraph moves it without rebuilding it.
  gRebuilt.clear();
  Insert(0, "zz");
  EXPECT_EQ(wax->Recompose(), 1);
  ASSERT_EQ(gRebuilt.size(), 1u);
  EXPECT_EQ(gRebuilt[0].item, first);
  // The second paragraph began at 4 and moves by the two inserted characters to 6. With the x it
  // now covers 6 to 10, so index 8 lies inside it.
  InterfacePtr<IWaxLine> moved(wax->QueryLineAt(8));
  EXPECT_EQ(moved->GetTextIndex(), 6) << "the second paragraph's line follows its text";
}

TEST_F(CompositionFixture, RunsBreakWhereTheAttributesChange) {
  Frame(10.0, 10.0);
  Insert(0, "abcd");
  InterfacePtr<ITextAttrInt16> attr(static_cast<ITextAttrInt16*>(CreateObject(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
  ASSERT_TRUE(attr);
  attr->Set(1);
  AttributeBossList list;
  list.ApplyAttribute(attr);
  // The arguments are a start and a length, so b and c get the attribute. That leaves three runs:
  // a, bc, and d with the paragraph end.
  ASSERT_EQ(Model()->ApplyAttributes(1, 2, list), kSuccess);
  wax->Recompose();
  InterfacePtr<IWaxLine> line(wax->QueryLine(0));
  ASSERT_EQ(line->GetRunCount(), 3);
  // x is the frame's left edge plus 6 for each glyph before the run: 10, then 10 + 6 = 16, then 10
  // + 3 * 6 = 28.
  struct Row {
    TextIndex start;
    int32 count;
    PMReal x;
  } rows[] = {{0, 1, 10.0}, {1, 2, 16.0}, {3, 2, 28.0}};
  for (int32 i = 0; i < 3; ++i) {
    InterfacePtr<IWaxRun> run(line->QueryRun(i));
    EXPECT_EQ(run->GetTextIndex(), rows[i].start) << i;
    EXPECT_EQ(run->GetCharCount(), rows[i].count) << i;
    EXPECT_DOUBLE_EQ(run->GetXPosition(), rows[i].x) << i;
  }
  InterfacePtr<IWaxRun> last(line->QueryRun(2));
  InterfacePtr<IWaxGlyphs> glyphs(last, IID_IWAXGLYPHS);
  EXPECT_EQ(glyphs->GetGlyphCount(), 1) << "the paragraph end shows no glyph";
  int32 first = 0, count = 0;
  // Characters are counted from the start of the run, so 1 is the paragraph end after d. A
  // character without a glyph gives -1 and a count of 0, so first must be checked before it serves
  // as an index.
  glyphs->CharacterToGlyphs(1, 1, &first, &count);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(count, 0);
}

TEST_F(CompositionFixture, AttributeReportsHandTheirAdornmentsToTheRuns) {
  Frame(10.0, 10.0);
  Insert(0, "abcd");
  // Value 1 goes on b and c, value 0 on d. The 0 is still a change of attributes, so d parts from
  // the paragraph end and the line has four runs.
  for (int16 value : {1, 0}) {
    InterfacePtr<ITextAttrInt16> attr(static_cast<ITextAttrInt16*>(CreateObject(kMarkedAttrBoss, IID_ITEXTATTRINT16)));
    ASSERT_TRUE(attr);
    attr->Set(value);
    AttributeBossList list;
    list.ApplyAttribute(attr);
    ASSERT_EQ(Model()->ApplyAttributes(value == 1 ? 1 : 3, value == 1 ? 2 : 1, list), kSuccess);
  }
  wax->Recompose();
  InterfacePtr<IWaxLine> line(wax->QueryLine(0));
  ASSERT_EQ(line->GetRunCount(), 4);
  const bool16 expected[] = {kFalse, kTrue, kFalse, kFalse};  // plain, marked 1, marked 0, the paragraph end
  for (int32 i = 0; i < 4; ++i) {
    InterfacePtr<IWaxRun> run(line->QueryRun(i));
    EXPECT_EQ(run->HasAdornment(kBackgroundMarkBoss, nullptr, nullptr), expected[i]) << i;
    // HasAdornment would not notice an entry left behind for kInvalidClass; the count does.
    EXPECT_EQ(run->GetAdornmentCount(), expected[i] ? 1 : 0) << i;
  }
}

TEST_F(CompositionFixture, DrawingRecordsTheGlyphsWithTheirAdornmentsInPriorityOrder) {
  const UID frame = Frame(10.0, 20.0);
  Insert(0, "ab\xEF\xBB\xBF");
  BindItem(2);
  wax->Recompose();
  InterfacePtr<IWaxLine> line(wax->QueryLine(0));
  InterfacePtr<IWaxRun> run(line->QueryRun(0));
  // Added after Recompose, because a rebuilt run loses its adornments. The item's foreground mark
  // is already on the run by now, so only the priority can bring this one out first.
  run->AddAdornment(kBackgroundMarkBoss, nullptr, Text::ToDrawPriority(Text::kTAPassPriBackground));

  InterfacePtr<IGraphicsPort> port(
      static_cast<IGraphicsPort*>(CreateObject(kRecordingGraphicsPortBoss, IID_IGRAPHICSPORT)));
  InterfacePtr<IGraphicsPortRecord> record(port, IID_IGRAPHICSPORTRECORD);
  ASSERT_TRUE(record);
  GraphicsData gd(port);
  wax->Draw(&gd, IShape::kPrinting);
  // The marks end at x = 10 + 2 * 6 = 22, since U+FEFF adds no width, and at y = 20 + 12 = 32. The
  // 512 is the kPrinting flag passed to Draw, handed on to each mark.
  const std::vector<std::string> expected = {
      "setlinejoin 2",
      "setlinecap 512",
      "moveto 10 20",
      "lineto 22 32",  // background, before the text
      "show 10 29 ab\xEF\xBB\xBF",
      "setlinejoin 1",
      "setlinecap 512",
      "moveto 10 20",
      "lineto 22 32",  // the item's foreground mark
  };
  EXPECT_EQ(record->GetRecord(), expected);

  // Moving the frame moves what is drawn, without composing again.
  record->ClearRecord();
  InterfacePtr<ITransform> transform(db, layout->GetPageItem(UIDRef(db, frame)), IID_ITRANSFORM);
  transform->Translate(5.0, 0.0);
  wax->Draw(&gd, 0);
  // This pass draws with flags 0, so the setlinecap entries differ and the whole lists cannot be
  // compared. The size check also guards the index below.
  ASSERT_EQ(record->GetRecord().size(), expected.size());
  EXPECT_EQ(record->GetRecord()[2], "moveto 15 20");

  GraphicsData noPort;
  wax->Draw(&noPort, 0);  // nothing to draw on: nothing happens
}

}  // namespace
