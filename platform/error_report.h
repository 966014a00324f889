// The outermost error report: a task-modal box titled "Erreur d'application".
#pragma once

#include <exception>

// Shows the report for error; returns once the user has closed it.
void ShowErrorReport(const std::exception_ptr& error);
