#pragma once
// A terminal driven by a script of keys, for tests, fuzzing and benchmarks. Bells and delays are recorded,
// never slept; a run that wants a key after the script has ended stops at once with ScriptExhausted.
// It takes only the rows a present says have changed, as the real terminal does, and refuses a present
// whose other rows differ from what it holds (UnreportedChange): every run on it checks that the console
// reports every row it changes.

#include "console/Terminal.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

struct UnreportedChange : std::logic_error {
    explicit UnreportedChange(int row)
        : std::logic_error("screen row " + std::to_string(row) + " changed but was not reported") {}
};

class ScriptedTerminal final : public Terminal {
public:
    ScriptedTerminal() = default;
    explicit ScriptedTerminal(std::vector<KeyPress> keys) : keys_(std::move(keys)) {}

    // Building the script.
    ScriptedTerminal& Type(std::string_view text); // ordinary keys, one per byte
    ScriptedTerminal& Key(std::uint8_t code);      // one ordinary key
    ScriptedTerminal& Ext(std::uint8_t code);      // one extended key (second code)
    ScriptedTerminal& Enter() { return Key(13); }

    void Present(const ScreenCells& cells, RowSet changed, int cursorColumn, int cursorRow) override;
    KeyPress ReadKey() override;
    void Bell() override { ++bells_; }
    void Delay(int milliseconds) override;

    struct DelayRecord {
        int Milliseconds;
        ScreenCells Screen; // what was shown while waiting
    };
    int Bells() const { return bells_; }
    const std::vector<DelayRecord>& Delays() const { return delays_; }
    std::size_t KeysLeft() const { return keys_.size() - next_; }
    const ScreenCells& LastPresented() const { return last_; }
    // When set, the screen is kept at every key read (KeyScreens()[i] is what showed before key i).
    void KeepKeyScreens(bool keep) { keepKeyScreens_ = keep; }
    const std::vector<ScreenCells>& KeyScreens() const { return keyScreens_; }

private:
    std::vector<KeyPress> keys_;
    std::size_t next_ = 0;
    int bells_ = 0;
    bool presented_ = false; // the first present takes every row
    ScreenCells last_{};
    std::vector<DelayRecord> delays_;
    bool keepKeyScreens_ = false;
    std::vector<ScreenCells> keyScreens_;
};
