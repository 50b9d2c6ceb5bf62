/*
 * Drives JSContext from C++ and checks what crosses between the two sides: script values as JSON,
 * native methods, exceptions, and contexts that run out of memory, fail for good or are let go of.
 * Each test gets a new context whose handler records an exception as text and also stores it back
 * on the context. Log lines go through a replaceable sink into one list shared by the whole
 * process, so it is emptied before each test. The heap and fatal-error tests run a second context
 * beside the failing one to show that the failure stays in its own context.
 */
#include "platform/script/JSContext.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"

namespace {

std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

class JSContextTest : public testing::Test {
 protected:
  void SetUp() override {
    logLines().clear();
    // The line comes as a view, so emplace_back copies it into a string that can outlive the call
    // that logged it.
    platform::setLogSinkForTesting([](std::string_view line) { logLines().emplace_back(line); });
    // A failed assertion here skips the test body, but TearDown still runs and takes the sink out
    // again.
    ASSERT_TRUE(context);
    context->setExceptionHandler([this](JSContext& c, const JSValue& exception) {
      exceptions.push_back(exception.toString());
      c.setException(exception);
    });
  }
  void TearDown() override { platform::setLogSinkForTesting(nullptr); }

  // Made with the fixture object, before SetUp, and anew for each test, so script globals do not
  // pass from one test to the next.
  std::shared_ptr<JSContext> context = JSContext::create();
  std::vector<std::string> exceptions;
};

using nlohmann::json;

}  // namespace

TEST_F(JSContextTest, ScriptValuesReachCppAsJSONAndBack) {
  struct Case {
    const char* script;
    JSValue::Kind kind;
    json expected;
  };
  // The kind and the JSON are checked apart because they can differ: 0 / 0 is still a Number, but
  // its JSON is null, since JSON has no NaN. The surrogate pair must come out as one four-byte
  // UTF-8 character, and the lone high surrogate as EF BF BD, the bytes of U+FFFD. The object that
  // holds itself has no JSON form and reads as null.
  const Case cases[] = {
      {"10", JSValue::Kind::Number, 10},
      {"squared = 3 * 7", JSValue::Kind::Number, 21},
      {"-0.25", JSValue::Kind::Number, -0.25},
      {"1 / 3", JSValue::Kind::Number, 1.0 / 3},
      {"2e40", JSValue::Kind::Number, 2e40},
      {"0 / 0", JSValue::Kind::Number, nullptr},
      {"'使用帮助'", JSValue::Kind::String, "使用帮助"},
      {"'\\uD83D\\uDE00 ' + '\\uD83D'", JSValue::Kind::String, "\xF0\x9F\x98\x80 \xEF\xBF\xBD"},
      {"true", JSValue::Kind::Boolean, true},
      {"null", JSValue::Kind::Null, nullptr},
      {"undefined", JSValue::Kind::Undefined, nullptr},
      {"({name: '小明', age: 10, list: [1, 2.5, '三', {deep: [null]}], none: null})",
       JSValue::Kind::Object,
       json{{"name", "小明"},
            {"age", 10},
            {"list", {1, 2.5, "三", {{"deep", {nullptr}}}}},
            {"none", nullptr}}},
      // JSON.stringify's rules: undefined and functions leave objects and
      // read as null in arrays.
      {"({u: undefined, f: function () {}, a: [undefined, function () {}]})", JSValue::Kind::Object,
       json{{"a", {nullptr, nullptr}}}},
      {"(function () { var o = {}; o.self = o; return o; })()", JSValue::Kind::Object, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const JSValue value = context->evaluateScript(c.script);
    EXPECT_EQ(value.kind(), c.kind);
    EXPECT_EQ(value.toJSON(), c.expected);
  }
  // Reading the cyclic object gave null above, and it must not have raised an exception either.
  EXPECT_TRUE(exceptions.empty());

  // From JSON into the script and back, the script seeing real objects.
  const JSValue identity = context->evaluateScript("(function (v) { return v; })");
  // The property reads and the multiplication work only on a real object: age 10 gives 20 in the
  // text. The string "20" has neither field, so it gives undefined and NaN.
  const JSValue describe = context->evaluateScript(
      "(function (v) { return typeof v + ':' + (v && v.name) + ':' + (v && v.age * 2); })");
  for (const json& value :
       {json{{"age", 10}, {"name", "小明"}, {"height", 158}}, json{1, "二", json{{"三", {true}}}},
        json("文本"), json(7), json(-1.5), json(nullptr), json::object(), json::array()}) {
    SCOPED_TRACE(value.dump());
    EXPECT_EQ(identity.callWithArguments({JSValue::valueWithJSON(value, *context)}).toJSON(),
              value);
  }
  EXPECT_EQ(describe
                .callWithArguments({JSValue::valueWithJSON(
                    json{{"age", 10}, {"name", "小明"}, {"height", 158}}, *context)})
                .toString(),
            "object:小明:20");
  EXPECT_EQ(describe.callWithArguments({JSValue("20")}).toString(), "string:undefined:NaN");
  EXPECT_EQ(context->evaluateScript("[1, 2]").toJSON(), json::array({1, 2}));
  EXPECT_EQ(JSValue(20.0).toString(), "20");
  EXPECT_TRUE(exceptions.empty());
}

TEST_F(JSContextTest, TheSelfTestOfTheHelpPageGivesWholeNumbers) {
  context->evaluateScript("var num = 10");
  context->evaluateScript("var squareFunc = function(value) { return value * 2 }");
  const JSValue first = context->evaluateScript("squareFunc(num)");
  // The same function called from C++, with a string: the script's * turns "20" into a number, so
  // the answer is 40.
  const JSValue second = context->objectForKeyedSubscript("squareFunc").callWithArguments({"20"});
  // The dumped text is compared, not the JSON value, because 20 and 20.0 are equal as JSON numbers
  // but print differently.
  EXPECT_EQ(first.toJSON().dump(), "20");
  EXPECT_EQ(second.toJSON().dump(), "40");
  EXPECT_EQ(second.toString(), "40");
}

TEST_F(JSContextTest, ScriptExceptionsGoToTheHandlerAndTheContextGoesOn) {
  struct Case {
    const char* script;
    const char* reported;
  };
  // Only a part of the report is looked for, so the engine may word the rest as it likes. The
  // endless recursion must end as an ordinary RangeError, and a thrown string is reported as its
  // own text.
  const Case cases[] = {
      {"throw new Error('坏了')", "Error: 坏了"},
      {"jsFunc()", "ReferenceError"},
      {"var x = ;", "SyntaxError"},
      {"undefined.field", "TypeError"},
      {"throw '文本'", "文本"},
      {"(function f() { f(); })()", "RangeError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Emptied for each script, so a size of 1 below means exactly one report for this failure.
    exceptions.clear();
    EXPECT_TRUE(context->evaluateScript(c.script).isUndefined());
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find(c.reported), std::string::npos) << exceptions[0];
    EXPECT_EQ(context->exception().toString(), exceptions[0]);
    EXPECT_EQ(context->evaluateScript("6 * 7").toJSON(), 42);
  }
  // A missing function called from C++ is reported the same way.
  exceptions.clear();
  // Looking up a missing name still gives a value that can be called; the failure shows only in
  // the call.
  EXPECT_TRUE(context->objectForKeyedSubscript("jsFunc").callWithArguments({}).isUndefined());
  EXPECT_EQ(exceptions.size(), 1u);

  // Without a handler the exception is only kept.
  auto quiet = JSContext::create();
  quiet->evaluateScript("throw new TypeError('x')");
  EXPECT_EQ(quiet->exception().toString(), "TypeError: x");
}

TEST_F(JSContextTest, NativeMethodsTakeJSONAndTextsAnswerAndMayCallBackIn) {
  // The context owns the bridge once it is exported, so the way back is a weak pointer; a shared
  // one would close a cycle and neither would ever be freed.
  struct Bridge {
    std::vector<json> received;
    std::weak_ptr<JSContext> context;
  };
  auto bridge = std::make_shared<Bridge>();
  bridge->context = context;
  // The lambdas capture this raw pointer, so they do not keep the bridge alive; it stays valid
  // only as long as the context holds its owner.
  Bridge* b = bridge.get();
  ASSERT_TRUE(context->exportObject(
      "native", bridge,
      {{"record",
        [b](const std::vector<JSValue>& arguments) {
          json list = json::array();
          for (const auto& a : arguments) list.push_back(a.toJSON());
          b->received.push_back(list);
          return JSValue(static_cast<int>(arguments.size()));
        }},
       // Calls the page's function at once, inside the script's own call.
       {"callBack",
        [b](const std::vector<JSValue>& arguments) {
          auto c = b->context.lock();
          // For callBack(1, 2) depth is 2: pageFunc records ["inner", 2] and answers "page2", and
          // the "!" is added here.
          const JSValue answer = c->objectForKeyedSubscript("pageFunc")
                                     .callWithArguments({JSValue::valueWithJSON(
                                         json{{"depth", arguments.size()}}, *c)});
          return JSValue(answer.toString() + "!");
        }},
       {"fail",
        [](const std::vector<JSValue>&) -> JSValue { throw std::runtime_error("原生错误"); }}}));
  bridge.reset();  // the context owns it now

  EXPECT_EQ(context->evaluateScript("native.record({a: [1, '二']}, '三', 4.5, null)").toJSON(), 4);
  ASSERT_EQ(b->received.size(), 1u);
  EXPECT_EQ(b->received[0], (json{json{{"a", {1, "二"}}}, "三", 4.5, nullptr}));

  // Re-entry: the page's function calls the bridge again from inside.
  context->evaluateScript(
      "var pageFunc = function (o) { native.record('inner', o.depth); return 'page' + o.depth; }");
  EXPECT_EQ(context->evaluateScript("native.callBack(1, 2)").toString(), "page2!");
  ASSERT_EQ(b->received.size(), 2u);
  EXPECT_EQ(b->received[1], (json{"inner", 2}));

  // A C++ exception becomes a script Error the script can catch …
  EXPECT_EQ(context->evaluateScript("try { native.fail(); } catch (e) { 'caught ' + e.message }")
                .toString(),
            "caught 原生错误");
  // … or that reaches the handler.
  context->evaluateScript("native.fail()");
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_EQ(exceptions[0], "Error: 原生错误");

  // A missing page function inside a native call: reported, the call goes on.
  context->evaluateScript("pageFunc = undefined");
  // The failed inner call answers undefined, whose text still gets its "!". The exception count
  // goes from 1 to 2.
  EXPECT_EQ(context->evaluateScript("native.callBack()").toString(), "undefined!");
  EXPECT_EQ(exceptions.size(), 2u);
}

TEST_F(JSContextTest, APageThatExhaustsItsHeapFailsAloneAndRecovers) {
  auto small = JSContext::create(1024 * 1024);
  ASSERT_TRUE(small);
  std::vector<std::string> reported;
  small->setExceptionHandler([&reported](JSContext&, const JSValue& exception) {
    reported.push_back(exception.toString());
  });
  context->evaluateScript("var kept = '留下'");

  // Adding a.length makes each string a new one, so the loop keeps allocating until the heap's
  // limit stops it.
  small->evaluateScript("var a = []; while (true) a.push('xxxxxxxxxxxxxxxx' + a.length);");
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("alloc failed"), std::string::npos) << reported[0];
  EXPECT_TRUE(small->isValid());
  // Letting go of the array gives its memory back, so the same context can evaluate again.
  small->evaluateScript("a = null");
  EXPECT_EQ(small->evaluateScript("1 + 1").toJSON(), 2);
  EXPECT_EQ(context->evaluateScript("kept").toString(), "留下");
}

TEST_F(JSContextTest, AFatalEngineErrorClosesTheContextWithALogLine) {
  // Raised inside a native method, two calls deep in the script.
  bool after = false;
  context->exportObject("native", nullptr,
                        {{"fatal",
                          [this](const std::vector<JSValue>&) {
                            context->raiseFatalErrorForTesting();
                            return JSValue("never seen");
                          }},
                         {"after", [&after](const std::vector<JSValue>&) {
                            after = true;
                            return JSValue();
                          }}});
  // Made while the context still works, to be read after it has closed.
  const JSValue kept = context->evaluateScript("({a: 1})");
  context->evaluateScript("function inner() { return native.fatal(); }");
  // The error ends the whole evaluation and not just inner(): native.after() does not run and the
  // final 5 is not the answer.
  EXPECT_TRUE(context->evaluateScript("inner(); native.after(); 5").isUndefined());
  EXPECT_FALSE(after);
  EXPECT_FALSE(context->isValid());
  ASSERT_EQ(logLines().size(), 1u);
  EXPECT_NE(logLines()[0].find("fatal engine error"), std::string::npos);

  // Everything after it answers nothing, and nothing stops.
  EXPECT_TRUE(context->evaluateScript("1").isUndefined());
  EXPECT_TRUE(kept.toJSON().is_null());
  EXPECT_TRUE(context->objectForKeyedSubscript("inner").callWithArguments({}).isUndefined());
  EXPECT_FALSE(context->exportObject("again", nullptr, {}));
  // The fatal error is told by the log line alone; neither it nor the calls after it reach the
  // exception handler.
  EXPECT_TRUE(exceptions.empty());

  // Another context works on.
  auto other = JSContext::create();
  EXPECT_EQ(other->evaluateScript("'还在'").toString(), "还在");
}

TEST_F(JSContextTest, ValuesKeptAfterTheirContextHasGoneDoNothing) {
  const JSValue function = context->evaluateScript("(function () { return 1; })");
  const JSValue object = context->evaluateScript("({a: 1})");
  const std::weak_ptr<JSContext> weak = context;
  // This was the only strong reference, so the weak one expires although two values are still
  // held: a value does not keep its context alive.
  context.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(function.callWithArguments({}).isUndefined());
  EXPECT_TRUE(object.toJSON().is_null());
  EXPECT_EQ(object.toString(), "undefined");
}
