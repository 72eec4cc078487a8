<?php
// Accepts the form only with the token of this session: "OK" and the name as sent, else "NG".
session_start();
header('Content-Type: text/plain; charset=EUC-JP');
$sent = $_POST['token'] ?? '';
if ($sent !== '' && isset($_SESSION['token']) && hash_equals($_SESSION['token'], $sent)) {
    echo 'OK ', $_POST['name'] ?? '';
} else {
    echo 'NG';
}
