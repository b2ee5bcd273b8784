// SPDX-License-Identifier: GPL-3.0-or-later
// The window layout file over arbitrary bytes, then written back and read again: the second
// read gives the windows exactly as the first left them.
#include "fuzz/fuzz_program.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

struct Place
{
    bool visible;
    int top;
    int left;
    bool operator==(const Place& o) const
    {
        return visible == o.visible && top == o.top && left == o.left;
    }
};

std::vector<Place> places(app::Context& ctx)
{
    std::vector<Place> result;
    for (const ui::FormId& window : app::displayWindows)
    {
        const ui::Form& form = ctx.forms.form(window);
        result.push_back({form.visible(), form.top(), form.left()});
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The program reads and writes "track.ini" in the current directory: a scratch one.
    static char scratch[] = "/tmp/velorin-fuzz-layout-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0)
        std::abort();
    std::atexit(
        []
        {
            std::remove("track.ini");
            std::remove(scratch);
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file("track.ini", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FuzzedDataProvider answers(data, size);
    fuzz::FuzzProgram p(answers, nullptr);
    p.ctx.layout.load();
    const std::vector<Place> first = places(p.ctx);
    p.ctx.layout.save();
    fuzz::FuzzProgram q(answers, nullptr);
    q.ctx.layout.load();
    if (!(places(q.ctx) == first))
        __builtin_trap();
    return 0;
}
