// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole program on the headless backend, for tests: forms, a fake clock, scripted boxes.
#include "app/context.h"
#include "app/form_design.h"
#include "app/steps.h"
#include "clock/fake_clock.h"
#include "ui/headless.h"

namespace app
{

struct TestProgram
{
    ui::Forms forms;
    clocks::FakeClock clock;
    ui::HeadlessBackend ui{forms};
    Context ctx;

    // The program after the start-up of main (startUp), on the headless backend. With
    // Boot::AfterLoad the first idle step is already a pass, as if Form2 had been loaded;
    // with Boot::FromStart it is Form2's load, as in the terminal program.
    enum class Boot
    {
        AfterLoad,
        FromStart,
    };
    explicit TestProgram(antenna::SerialDevice* serial = nullptr, Boot boot = Boot::AfterLoad);

    // A valid station without interface: 48 N 2 E, 100 m, 144 MHz, clock on UTC.
    static setup::StationSetup homeStation();
    // The same station with an interface on COM1: binary sensors of 360 degrees, a travel
    // 0 ... 360 and 0 ... 90, start 2 and stop 0.5 on both axes, parking at 180 / 10.
    static setup::StationSetup interfaceStation();

    // Loads `station` as if the chooser had validated it, and starts tracking.
    void start(const setup::StationSetup& station);

    ui::Control& control(const char* formName, const char* name, int index = -1)
    {
        return forms.form(formName).control(name, index);
    }
    const std::string& caption(const char* formName, const char* name, int index = -1)
    {
        return control(formName, name, index).caption();
    }
    ui::MenuItem& item(const char* array, int index) { return forms.item(array, index); }
    bool shown(const char* formName) { return forms.form(formName).visible(); }

    // The same through the typed names of form_ids.h.
    ui::Control& control(const ui::ControlId& id) { return forms.control(id); }
    const std::string& caption(const ui::ControlId& id) { return control(id).caption(); }
    ui::MenuItem& item(ui::ItemId id) { return forms.item(id); }
    bool shown(ui::FormId id) { return forms.form(id).visible(); }
};

} // namespace app
