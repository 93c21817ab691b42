/*
 * Gives tests a fresh document, helpers that fill it with contexts and named formulas, and a way
 * to read back log text. SetUp defines the carrier class before it makes the document; the helpers
 * then create objects in db and reach each one by asking for an interface on its UID. Contexts are
 * registered with the manager on kRootUID, where FindContext also looks, while names go into the
 * name table that the context object itself carries. LogCapture works apart from the fixture,
 * through an environment variable and a folder of its own.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/ClassRegistry.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/ISession.h"
#include "src/common/ZelcorID.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorName.h"
#include "src/contexts/IZelcorNameTable.h"

namespace zelcortest {

// A stored object that carries a table context and a name table, as a table model does, for tests of
// the registry that need many contexts but no tables.
constexpr ClassID kContextCarrierBoss(0x7F6001);

inline void DefineContextCarrier() {
  ClassRegistry& classes = ClassRegistry::Instance();
  // The registry is shared by the whole process, so the class is still there for the next test,
  // and every SetUp may call this function.
  if (classes.IsDefined(kContextCarrierBoss)) return;
  classes.DefineClass(kContextCarrierBoss, "kTestContextCarrierBoss");
  classes.AddInterface(kContextCarrierBoss, IID_IZELCORCONTEXT, kZelcorTableContextImpl);
  classes.AddInterface(kContextCarrierBoss, IID_IZELCORNAMETABLE, kZelcorNameTableImpl);
}

// A new front document, closed at the end of the test.
class DocumentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineContextCarrier();
    document = DocumentUtils::NewDocument("contexts");
    ASSERT_NE(document, nullptr);
    db = ::GetDataBase(document);
    ASSERT_NE(db, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT in SetUp has failed, so document can still be null here.
    if (document != nullptr) DocumentUtils::CloseDocument(document);
  }

  InterfacePtr<IZelcorContextMgr> ContextMgr(IDataBase* in = nullptr) {
    return InterfacePtr<IZelcorContextMgr>(in ? in : db, kRootUID, IID_IZELCORCONTEXTMGR);
  }
  // A context object with the name, registered unless asked otherwise.
  UID AddContext(const char* name, bool registered = true) {
    const UID uid = db->NewUID(kContextCarrierBoss);
    InterfacePtr<IZelcorContext> context(db, uid, IID_IZELCORCONTEXT);
    context->SetName(PMString(name));
    // Registered only once it has its name, so the manager is never given an unnamed context.
    if (registered) ContextMgr()->RegisterContext(uid);
    return uid;
  }
  // Changes the name on the context alone and makes no call to the manager; the registration stays
  // as it was.
  void Rename(UID contextUID, const char* name) {
    InterfacePtr<IZelcorContext> context(db, contextUID, IID_IZELCORCONTEXT);
    context->SetName(PMString(name));
  }
  // A named formula appended to the name table of the context.
  UID AddName(UID contextUID, const char* name, const char* comment = "") {
    const UID uid = db->NewUID(kZelcorNameBoss);
    InterfacePtr<IZelcorName> calcName(db, uid, IID_IZELCORNAME);
    calcName->SetName(PMString(name));
    calcName->SetComment(PMString(comment));
    InterfacePtr<IZelcorNameTable> table(db, contextUID, IID_IZELCORNAMETABLE);
    table->InsertName(uid, -1);
    return uid;
  }
  void SetName(UID nameUID, const char* name) {
    InterfacePtr<IZelcorName> calcName(db, nameUID, IID_IZELCORNAME);
    calcName->SetName(PMString(name));
  }
  InterfacePtr<IZelcorNameTable> NameTable(UID contextUID) {
    return InterfacePtr<IZelcorNameTable>(db, contextUID, IID_IZELCORNAMETABLE);
  }
  UID FindContext(const char* name) { return ContextMgr()->FindByName(WideString(name)); }
  UID FindName(UID contextUID, const char* name) { return NameTable(contextUID)->FindByName(WideString(name)); }

  IDocument* document = nullptr;
  // Looked up from document, so code that replaces document must fetch this again before it uses
  // the helpers.
  IDataBase* db = nullptr;
};

// Collects the diagnostic log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    static int serial = 0;
    mFolder = std::filesystem::path(testing::TempDir()) / ("zelcor-contexts-log-" + std::to_string(++serial));
    // A folder left by an earlier run could hold an old log, which Text would then return as if
    // written now.
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    setenv("ZELCOR_LOG_DIR", mFolder.c_str(), 1);
  }
  ~LogCapture() {
    // The variable is one for the process, so captures must not overlap: the end of either one
    // unsets it for both.
    unsetenv("ZELCOR_LOG_DIR");
    std::filesystem::remove_all(mFolder);
  }
  // Reads the file again on each call, so lines written since the last call are included. If no
  // log was written, the result is an empty string.
  std::string Text() const {
    std::ifstream file(mFolder / "morvanex.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  bool Has(const std::string& expressionAndKind) const { return Text().find(expressionAndKind) != std::string::npos; }

 private:
  std::filesystem::path mFolder;
};

inline std::string Utf8(const PMString& text) { return text.GetUTF8String(); }

}  // namespace zelcortest
