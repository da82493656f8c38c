/*
 * Times the maths used in frame code: rotating a vector by a quaternion, turning Euler angles into
 * a quaternion and back, inverting a transform matrix, and writing numbers as text. Each benchmark
 * keeps its setup outside the timed loop and passes the result to DoNotOptimize, so the compiler
 * cannot drop the work.
 */
#include <benchmark/benchmark.h>

#include "engine/math/Matrix4x4.h"
#include "engine/math/NumberFormat.h"
#include "engine/math/Quaternion.h"

namespace vuvad {
namespace {

void BM_QuaternionRotateVector(benchmark::State& state) {
    const Quaternion q = Quaternion::Euler(12, 34, 56);
    Vector3 v(1, 2, 3);
    for (auto _ : state) {
        // The result feeds the next pass, so the rotations form a dependent chain and cannot
        // overlap.
        v = q * v;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_QuaternionRotateVector);

void BM_EulerRoundTrip(benchmark::State& state) {
    float y = 0.0f;
    for (auto _ : state) {
        y += 0.37f;
        benchmark::DoNotOptimize(Quaternion::Euler(30, y, 10).eulerAngles());
    }
}
BENCHMARK(BM_EulerRoundTrip);

void BM_MatrixTrsInverse(benchmark::State& state) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    for (auto _ : state) benchmark::DoNotOptimize(m.Inverse());
}
BENCHMARK(BM_MatrixTrsInverse);

// UI text is formatted every frame for counters and timers.
void BM_FormatFloat(benchmark::State& state) {
    float f = 0.1f;
    for (auto _ : state) {
        // The step changes the digits: 1.47, then 2.84, then 4.21.
        f += 1.37f;
        benchmark::DoNotOptimize(FormatFloat(f));
    }
}
BENCHMARK(BM_FormatFloat);

void BM_FormatFixed(benchmark::State& state) {
    double d = 0.1;
    for (auto _ : state) {
        d += 1.37;
        benchmark::DoNotOptimize(FormatFixed(d, 2));
    }
}
BENCHMARK(BM_FormatFixed);

// The worst case for exact digits: a tiny value with a long binary fraction.
void BM_FormatFixedTiny(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FormatFixed(1e-300, 2));
}
BENCHMARK(BM_FormatFixedTiny);

}  // namespace
}  // namespace vuvad
