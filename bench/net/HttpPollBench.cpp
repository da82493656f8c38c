// What the frame loop pays for networking: one Poll() with requests in flight, and a
// whole loopback GET driven by polling.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/net/HttpClient.h"
#include "tests/support/StandInServer.h"

namespace {

using namespace std::chrono_literals;

void BM_PollWithRequestsInFlight(benchmark::State& state) {
    vuvad::StandInServer server;
    // The answer is held back for 60 seconds, so the requests stay open while Poll() is timed
    // instead of finishing and leaving the client idle. The argument 0 gives the cost of a Poll()
    // with nothing to do. The server is declared before the client and so outlives it.
    server.On("/wait", vuvad::StandInAnswer::Json("{}").After(60s));
    vuvad::HttpClient client;
    std::vector<vuvad::HttpRequest> requests;
    for (int i = 0; i < state.range(0); ++i) requests.push_back(client.Get({.url = server.Url("/wait")}));
    for (int i = 0; i < 50; ++i) client.Poll();  // connections open, requests sent
    for (auto _ : state) client.Poll();
    // Read after the loop, this shows whether the requests really stayed open: it should equal the
    // argument.
    state.counters["in_flight"] = static_cast<double>(client.ActiveCount());
}
BENCHMARK(BM_PollWithRequestsInFlight)->Arg(0)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_LoopbackGet(benchmark::State& state) {
    vuvad::StandInServer server;
    server.On("/json/", vuvad::StandInAnswer::Json("{\"status\":\"success\",\"city\":\"广州市\"}"));
    vuvad::HttpClient client;
    for (auto _ : state) {
        vuvad::HttpRequest r = client.Get({.url = server.Url("/json/")});
        // An unfinished or failed request marks the run as an error, so its time is not reported
        // as that of a good GET.
        if (!client.PollUntilDone(r, 5.0) || !r.Succeeded()) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_LoopbackGet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
