/*
 * Tells damage by the player from damage by a boss.
 */
#pragma once

enum class DamageSource : int { None = 0, Player = 1, Boss = 2 };
