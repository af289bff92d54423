// The interception race: once per loose-ball flight, which players go for
// the ball.
#pragma once

void RACE_analyse();
