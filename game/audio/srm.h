// The stream request manager: created at start-up, serviced once a frame.
#pragma once

void SRM_init();
void SRM_update();
void SRM_shutdown();
// Drops every queued stream request (match end).
void SRM_cancelall();
