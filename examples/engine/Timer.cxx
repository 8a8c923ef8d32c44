// author: Tom Okafor
// description: Frame timer with a smoothed frame rate and a pause that does not count
// revision: 11/30/25 smoothing factor is configurable
// category: Core

#include "Timer.h"

#include <ctime>

Timer::Timer() : Object("timer")
{
    running = false;
    smoothing = 0.9f;
    frameSeconds = 0.0;
    pausedSeconds = 0.0;
}

void Timer::start()
{
    // starting a running timer restarts it
    started = now();
    last = started;
    pausedSeconds = 0.0;
    running = true;
}

double Timer::now() const
{
    // a monotonic clock: wall time may jump back
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

float Timer::tick()
{
    double current = now();
    double delta = current - last;
    last = current;
    // a paused timer reports no time at all
    if (!running)
    {
        pausedSeconds += delta;
        return 0.0f;
    }
    // clamp long stalls (a debugger break, a slow load) to a tenth of a second
    if (delta > 0.1)
    {
        delta = 0.1;
    }
    // exponential moving average of the frame time
    float blend = 1.0f - smoothing;
    frameSeconds = smoothing * frameSeconds + blend * delta;
    return delta;
}

float Timer::framesPerSecond() const
{
    if (frameSeconds <= 0.0)
    {
        return 0.0f;
    }
    return 1.0 / frameSeconds;
}

void Timer::setSmoothing(float factor)
{
    // factors outside 0..1 would make the average diverge
    if (factor < 0.0f)
    {
        factor = 0.0f;
    }
    else if (factor > 1.0f)
    {
        factor = 1.0f;
    }
    smoothing = factor;
}

void Timer::pause(bool paused)
{
    running = !paused;
}
