#pragma once
// The ad layer's two start-up hooks, run once when the app starts, before the first scene is shown:
// the mediation controller's (its object is made first, from "Managers/AdsMediationController", when
// none exists; it begins the first app-open load) and the collapsible-banner manager's (it
// initialises the mobile ads network).
void RunAdsStartupHooks();
