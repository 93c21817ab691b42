/*
 * Turns drawing calls into lines of text, one per call and in call order: the operator's name,
 * then its arguments separated by spaces. The port and the record reader are two interfaces of one
 * boss. The port appends to its vector, and the reader finds the port through the boss to hand
 * that vector out or empty it. Lines pile up until ClearRecord is called, so clear it between two
 * drawings that are to be compared.
 */
#include <cstdio>

#include "host/layout/IGraphicsPort.h"
#include "host/layout/IGraphicsPortRecord.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/LayoutRegistration.h"
#include "host/object/CPMUnknown.h"

namespace {

// %g keeps six significant digits: 0.1 + 0.2 is recorded as 0.3 and 1234567 as 1.23457e+06.
std::string Number(PMReal value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The graphics port of the stand-in: it draws nothing and records every call, so that tests can read
// what an adornment drew.
class RecordingGraphicsPort : public CPMUnknown<IGraphicsPort> {
 public:
  explicit RecordingGraphicsPort(IPMUnknown* boss) : CPMUnknown<IGraphicsPort>(boss) {}
  void gsave() override { Add("gsave"); }
  void grestore() override { Add("grestore"); }
  void setrgbcolor(PMReal r, PMReal g, PMReal b) override {
    Add("setrgbcolor " + Number(r) + " " + Number(g) + " " + Number(b));
  }
  void SetOpacity(PMReal opacity, bool16 knockout) override {
    Add("SetOpacity " + Number(opacity) + (knockout ? " true" : " false"));
  }
  void setlinewidth(PMReal width) override { Add("setlinewidth " + Number(width)); }
  void setlinejoin(int32 join) override { Add("setlinejoin " + std::to_string(join)); }
  void setlinecap(int32 cap) override { Add("setlinecap " + std::to_string(cap)); }
  void newpath() override { Add("newpath"); }
  void moveto(PMReal x, PMReal y) override { Add("moveto " + Number(x) + " " + Number(y)); }
  void lineto(PMReal x, PMReal y) override { Add("lineto " + Number(x) + " " + Number(y)); }
  void closepath() override { Add("closepath"); }
  void fill() override { Add("fill"); }
  void eofill() override { Add("eofill"); }
  void stroke() override { Add("stroke"); }
  void show(PMReal x, PMReal y, const WideString& text) override {
    // The text comes last and unquoted, so whatever follows the second number belongs to it,
    // spaces included.
    Add("show " + Number(x) + " " + Number(y) + " " + text.GetUTF8String());
  }

  std::vector<std::string> mRecord;

 private:
  void Add(std::string line) { mRecord.push_back(std::move(line)); }
};

class GraphicsPortRecord : public CPMUnknown<IGraphicsPortRecord> {
 public:
  explicit GraphicsPortRecord(IPMUnknown* boss) : CPMUnknown<IGraphicsPortRecord>(boss) {}
  // The reference is to the live vector: later drawing adds to it and ClearRecord empties it, so
  // copy it to keep a snapshot.
  const std::vector<std::string>& GetRecord() const override { return Port()->mRecord; }
  void ClearRecord() override { Port()->mRecord.clear(); }

 private:
  RecordingGraphicsPort* Port() const {
    IPMUnknown* port = QueryInterface(IID_IGRAPHICSPORT);
    Release();  // the port lives as long as this boss
    // The cast down holds only on a boss whose IID_IGRAPHICSPORT is implemented by
    // RecordingGraphicsPort.
    return static_cast<RecordingGraphicsPort*>(static_cast<IGraphicsPort*>(port));
  }
};

}  // namespace

void AddGraphicsPortFactories(FactoryRegistry& factories) {
  factories.Register(CREATE_PMINTERFACE(RecordingGraphicsPort, kRecordingGraphicsPortImpl));
  factories.Register(CREATE_PMINTERFACE(GraphicsPortRecord, kGraphicsPortRecordImpl));
}
