/*
 * Holds the one instance of the appointment screens' values and resets it.
 */
#include "appointments/appointments_state.h"

namespace appointments {
AppointmentsState state;
}

void ResetAppointmentsState() { appointments::state = appointments::AppointmentsState{}; }
