// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole program on the headless backend for the fuzz targets: every message box and input
// box is answered from the fuzz input instead of a test's script.
#include "app/context.h"
#include "app/form_design.h"
#include "app/steps.h"
#include "clock/fake_clock.h"
#include "ui/headless.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace fuzz
{

class FuzzBackend final : public ui::HeadlessBackend
{
  public:
    FuzzBackend(ui::Forms& forms, FuzzedDataProvider& input) : HeadlessBackend(forms), in_(input) {}

    int messageBox(const std::string&, int, const std::string&) override
    {
        static const int answers[] = {ui::box::answerOk, ui::box::answerYes, ui::box::answerNo};
        return answers[in_.ConsumeIntegralInRange<int>(0, 2)];
    }
    std::string inputBox(const std::string&, const std::string&,
                         const std::string& defaultText) override
    {
        if (in_.ConsumeBool())
            return defaultText;
        return in_.ConsumeRandomLengthString(12);
    }

  private:
    FuzzedDataProvider& in_;
};

struct FuzzProgram
{
    ui::Forms forms;
    clocks::FakeClock clock;
    FuzzBackend ui;
    app::Context ctx;

    FuzzProgram(FuzzedDataProvider& input, antenna::SerialDevice* serial)
        : ui(forms, input), ctx(forms, clock, ui, serial)
    {
        app::defineForms(forms);
        clock.set(1994, 1, 1, 0, 0, 0);
        // The start-up of the program, after Form2's load: the targets drive the passes.
        ctx.mainWindowLoaded = true;
        ui.run(app::startUp(ctx));
        // Waits of the program (the parking signal, answer limits) end in a few hundred turns.
        clock.autoStepSeconds = 0.01;
    }
};

} // namespace fuzz
