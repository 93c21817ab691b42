#include <gtest/gtest.h>

#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorID.h"
#include "src/engine/IZelcorFormula.h"
#include "src/engine/ZelcorFormula.h"

namespace {

// This program starts the host without the plug-in, so the session has no function registry: only the
// formula itself is installed, on a boss of the test's own.
constexpr ClassID kBareFormulaBoss(0x1F8);

TEST(ZelcorNoRegistryTest, AFunctionCallIsAnUnknownFunctionAtTheName) {
  FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(ZelcorFormula, kZelcorFormulaImpl));
  ClassRegistry::Instance().DefineClass(kBareFormulaBoss, "kBareFormulaBoss");
  ClassRegistry::Instance().AddInterface(kBareFormulaBoss, IID_IZELCORFORMULA, kZelcorFormulaImpl);
  InterfacePtr<IZelcorFormula> formula(
      static_cast<IZelcorFormula*>(CreateObject(kBareFormulaBoss, IID_IZELCORFORMULA)));
  ASSERT_TRUE(formula);

  struct Case {
    const char* text;
    int32 position;
    int32 length;
  } cases[] = {{"SUM(1)", 0, 3},
               // Positions count from after a leading "=".
               {"=1+len(\"ab\")", 2, 3}};
  for (const Case& c : cases) {
    int32 position = -1, length = 0;
    EXPECT_EQ(formula->SetString(WideString(c.text), &position, &length), kZelcorUnknownFunctionError) << c.text;
    EXPECT_EQ(position, c.position) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
  // Without function calls the formula parses as usual.
  EXPECT_EQ(formula->SetString(WideString("1+2*3"), nullptr, nullptr), kSuccess);
  EXPECT_EQ(formula->GetTermCount(), 5);
}

}  // namespace
